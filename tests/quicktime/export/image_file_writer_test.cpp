// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/image_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quicktime/export/export_files.h"
#include "support/scratch_folder.h"

namespace {

// More files than the writer queues, of sizes from empty to past a pipe's
// or a page's worth, each with bytes of its own.
TEST(ImageFileWriter, EveryFileGetsAllOfItsOwnBytes) {
    ScratchFolder folder;
    std::vector<std::vector<std::uint8_t>> contents;
    {
        ImageFileWriter writer;
        for (std::size_t i = 0; i < 3 * ImageFileWriter::kQueued; ++i) {
            std::vector<std::uint8_t> bytes((i * 37'777) % 300'000);
            for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = std::uint8_t(b * 7 + i);
            UniqueFd fd(::open((folder / std::to_string(i)).c_str(),
                               O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644));
            ASSERT_TRUE(fd);
            ASSERT_EQ(writer.Write(std::move(fd), bytes), noErr);
            contents.push_back(std::move(bytes));
        }
        ASSERT_EQ(writer.Finish(), noErr);
    }
    for (std::size_t i = 0; i < contents.size(); ++i)
        EXPECT_EQ(ReadWholeFile(folder / std::to_string(i)), contents[i]) << "file " << i;
}

// A failed write is answered by Finish, and by every Write after it,
// which never waits for a queue that no longer moves.
TEST(ImageFileWriter, TheFirstFailureIsAnsweredFromThenOn) {
    struct Case {
        const char* path;
        int flags;
        OSErr status;
    };
    const Case cases[] = {
        {"/dev/full", O_WRONLY, dskFulErr},  // a full disk
        {"/dev/null", O_RDONLY, ioErr},      // a file that takes no writing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ImageFileWriter writer;
        OSErr last = noErr;
        for (std::size_t i = 0; i < 4 * ImageFileWriter::kQueued && last == noErr; ++i)
            last = writer.Write(UniqueFd(::open(c.path, c.flags | O_CLOEXEC)),
                                std::vector<std::uint8_t>(4096, 1));
        EXPECT_EQ(writer.Finish(), c.status);
        EXPECT_EQ(writer.Write(UniqueFd(::open(c.path, c.flags | O_CLOEXEC)), {1, 2, 3}), c.status);
    }
}

// Files the writer's threads make for an export are the export's: hidden
// until its Commit places each with all of its bytes, and gone with it when
// it is not committed.
TEST(ImageFileWriter, FilesItMakesForAnExportArePlacedOnlyByItsCommit) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "abandoned");
        ScratchFolder folder;
        std::vector<std::vector<std::uint8_t>> contents;
        {
            ExportFiles files(false);
            {
                ImageFileWriter writer(&files);
                for (std::size_t i = 0; i < 3 * ImageFileWriter::kQueued; ++i) {
                    std::vector<std::uint8_t> bytes(1 + (i * 7'919) % 70'000, std::uint8_t(i));
                    ASSERT_EQ(writer.Write(folder / (std::to_string(i) + ".png"), bytes), noErr);
                    contents.push_back(std::move(bytes));
                }
                ASSERT_EQ(writer.Finish(), noErr);
            }
            for (std::size_t i = 0; i < contents.size(); ++i)
                EXPECT_FALSE(std::filesystem::exists(folder / (std::to_string(i) + ".png"))) << i;
            if (commit) {
                ASSERT_EQ(files.Commit(), noErr);
            }
        }
        const std::size_t left =
            std::size_t(std::distance(std::filesystem::directory_iterator(folder.path()),
                                      std::filesystem::directory_iterator()));
        EXPECT_EQ(left, commit ? contents.size() : 0u);
        for (std::size_t i = 0; commit && i < contents.size(); ++i)
            EXPECT_EQ(ReadWholeFile(folder / (std::to_string(i) + ".png")), contents[i]) << i;
    }
}

// A file that cannot be made is answered as a failed write is; without the
// export's files there is nowhere to make one.
TEST(ImageFileWriter, AFileThatCannotBeMadeIsAnswered) {
    ScratchFolder folder;
    ExportFiles files(true);
    ImageFileWriter writer(&files);
    ASSERT_EQ(writer.Write(folder / "gone" / "1.png", {1, 2, 3}), noErr);
    EXPECT_EQ(writer.Finish(), dirNFErr);
    ImageFileWriter plain;
    EXPECT_EQ(plain.Write(folder / "1.png", {1}), paramErr);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
