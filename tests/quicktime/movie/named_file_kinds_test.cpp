// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Files a person names reach the engine as paths: only a regular file is
// opened, and a named pipe, a device or a folder is refused at once with its
// kind instead of blocking the open or the first read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/full_io.h"
#include "base/regular_file.h"
#include "quicktime/files/file_errors.h"
#include "quicktime/import/image_frames.h"
#include "quicktime/movie/data_source.h"
#include "support/scratch_folder.h"

namespace {

// Ends the process (SIGALRM's default action) if a case blocks, so a
// regression fails the suite instead of hanging it.
class HangGuard {
  public:
    HangGuard() { ::alarm(10); }
    ~HangGuard() { ::alarm(0); }
};

struct KindCase {
    const char* name;
    std::string path;     // empty: made in the scratch folder by `make`
    OSErr sourceStatus;   // FileDataSource::Open, read-only and for update
    std::string refusal;  // what the refusal says
    OSErr imageStatus;    // ReadImageFrame
};

class NamedFileKindsTest : public testing::TestWithParam<KindCase> {
  protected:
    std::filesystem::path PathFor(const KindCase& c) {
        if (!c.path.empty()) return c.path;
        const std::filesystem::path path = folder / c.name;
        const std::string name = c.name;
        if (name == "fifo") {
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        if (name == "folder") std::filesystem::create_directory(path);
        if (name == "regular") WriteWholeFile(path, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i'});
        return path;
    }
    ScratchFolder folder;
};

TEST_P(NamedFileKindsTest, OpensOnlyARegularFileAndRefusesTheRestAtOnce) {
    const KindCase& c = GetParam();
    const std::filesystem::path path = PathFor(c);
    HangGuard guard;
    for (bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "for update" : "read-only");
        if (writable && c.path.rfind("/dev/", 0) == 0) continue;  // not ours to write
        std::shared_ptr<FileDataSource> source;
        std::string refusal;
        EXPECT_EQ(FileDataSource::Open(path, writable, source, &refusal), c.sourceStatus);
        EXPECT_EQ(source != nullptr, c.sourceStatus == noErr);
        if (c.sourceStatus != noErr) {
            EXPECT_EQ(refusal, c.refusal);
        }
        if (source) {
            char bytes[8];
            EXPECT_EQ(source->Read(0, bytes, sizeof bytes), noErr);
            EXPECT_EQ(source->Read(1, bytes, sizeof bytes), eofErr);
        }
    }
    ImageFrameBuffers buffers;
    EXPECT_EQ(ReadImageFrame(path.string(), buffers), c.imageStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NamedFileKindsTest,
    testing::Values(KindCase{"fifo", "", ioErr, "is a named pipe", notAFileErr},
                    KindCase{"dev_null", "/dev/null", ioErr, "is a device", notAFileErr},
                    KindCase{"dev_zero", "/dev/zero", ioErr, "is a device", notAFileErr},
                    KindCase{"folder", "", ioErr, "is a folder", notAFileErr},
                    KindCase{"regular", "", noErr, "", cantFindHandler},
                    KindCase{"missing", "", fnfErr, "No such file or directory", fnfErr}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// A pipe hands bytes over in the pieces its writer wrote: the whole reads
// put them together and stop only at the end.
TEST(FullTransferTest, ReadsAcrossShortTransfersUntilTheEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    std::vector<unsigned char> sent(200000);
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<unsigned char>(i * 7);
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size(); at += 1000)
            EXPECT_TRUE(WriteFully(writeEnd.get(), sent.data() + at, 1000).Complete(1000));
        writeEnd.reset();
    });
    std::vector<unsigned char> got(sent.size() + 10);
    const IoResult result = ReadFully(readEnd.get(), got.data(), got.size());
    writer.join();
    EXPECT_EQ(result.error, 0);
    ASSERT_EQ(result.count, sent.size());
    got.resize(result.count);
    EXPECT_EQ(got, sent);
}

TEST(FullTransferTest, ReportsTheErrnoOfAFailureAndAnOffsetPastTheSystemsReach) {
    UniqueFd none;
    char byte = 0;
    EXPECT_EQ(ReadFully(none.get(), &byte, 1).error, EBADF);
    EXPECT_EQ(WriteFully(none.get(), &byte, 1).error, EBADF);
    ScratchFolder folder;
    WriteWholeFile(folder / "f", {1, 2, 3});
    RegularFile file = OpenRegularFileForUpdate((folder / "f").c_str());
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadFullyAt(file.fd.get(), ~0ull - 1, &byte, 1).error, EOVERFLOW);
    EXPECT_EQ(WriteFullyAt(file.fd.get(), ~0ull - 1, &byte, 1).error, EOVERFLOW);
    EXPECT_TRUE(WriteFullyAt(file.fd.get(), 3, &byte, 1).Complete(1));
    char tail[4];
    EXPECT_EQ(ReadFullyAt(file.fd.get(), 2, tail, sizeof tail).count, 2u);
}

}  // namespace
