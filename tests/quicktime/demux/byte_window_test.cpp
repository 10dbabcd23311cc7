// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The byte window over a file it maps gives exactly the bytes a read
// gives; a file cut short under it answers "cannot be read" where its
// bytes are gone, and a name that now leads to another file is not mapped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "quicktime/demux/byte_window.h"
#include "quicktime/demux/mapped_file.h"
#include "quicktime/movie/data_source.h"
#include "support/scratch_folder.h"

namespace {

constexpr std::size_t kFileBytes = 3 * 65536 + 123;

std::vector<std::uint8_t> Pattern() {
    std::vector<std::uint8_t> bytes(kFileBytes);
    std::uint32_t x = 12345;
    for (std::uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

std::shared_ptr<FileDataSource> OpenFile(const std::filesystem::path& path) {
    std::shared_ptr<FileDataSource> file;
    EXPECT_EQ(FileDataSource::Open(path, false, file), noErr) << path;
    return file;
}

// The pattern written to `path`, opened as a file source.
std::shared_ptr<FileDataSource> PatternFile(const std::filesystem::path& path) {
    WriteWholeFile(path, Pattern());
    return OpenFile(path);
}

struct Request {
    const char* name;
    std::uint64_t offset;
    std::size_t count;
    bool served;
};

class MappedWindow : public ::testing::TestWithParam<Request> {};

TEST_P(MappedWindow, GivesWhatTheFileHolds) {
    ScratchFolder folder;
    const auto path = folder / "bytes";
    const std::vector<std::uint8_t> bytes = Pattern();
    const auto file = PatternFile(path);
    ASSERT_TRUE(file);
    ASSERT_NE(MappedFile::Of(*file), nullptr) << "a regular file is mapped";
    ByteWindow window(*file);
    const Request& r = GetParam();
    // A request after others, as the walker makes them, and one on its own.
    (void)window.At(7, 12);
    for (int round = 0; round < 2; ++round) {
        const std::uint8_t* p = window.At(r.offset, r.count);
        if (!r.served) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::memcmp(p, bytes.data() + r.offset, r.count), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, MappedWindow,
                         ::testing::Values(Request{"AHeaderAtTheStart", 0, 12, true},
                                           Request{"AcrossAPageBoundary", 4090, 12, true},
                                           Request{"ALargeSpan", 1000, 65536, true},
                                           Request{"TheLastByte", kFileBytes - 1, 1, true},
                                           Request{"NothingAtTheEnd", kFileBytes, 0, true},
                                           Request{"OneBytePastTheEnd", kFileBytes - 4, 5, false},
                                           Request{"WhollyPastTheEnd", kFileBytes + 10, 1, false},
                                           Request{"ACountThatWrapsTheOffset", 16,
                                                   ~std::size_t(0) - 8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file larger than the parts of it mapped at a time: requests on both
// sides of a window's edge, across it, and back at the start.
TEST(MappedWindowOfALargeFile, GivesWhatTheFileHoldsAcrossItsWindows) {
    ScratchFolder folder;
    const auto path = folder / "large";
    std::vector<std::uint8_t> bytes((33u << 20) + 777);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    WriteWholeFile(path, bytes);
    const auto file = OpenFile(path);
    ASSERT_TRUE(file);
    ByteWindow window(*file);
    for (const std::uint64_t offset :
         {std::uint64_t(0), (std::uint64_t(32) << 20) - 6, (std::uint64_t(32) << 20) + 5,
          std::uint64_t(bytes.size() - 12), std::uint64_t(100)}) {
        SCOPED_TRACE(offset);
        const std::uint8_t* p = window.At(offset, 12);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::memcmp(p, bytes.data() + offset, 12), 0);
    }
}

TEST(MappedWindowOfACutFile, AnswersNullWhereTheBytesAreGone) {
    ScratchFolder folder;
    const auto path = folder / "cut";
    const std::vector<std::uint8_t> bytes = Pattern();
    const auto file = PatternFile(path);
    ASSERT_TRUE(file);
    ByteWindow window(*file);
    ASSERT_NE(window.At(0, 12), nullptr);
    // Another program cuts the file to one page while it is mapped.
    ASSERT_EQ(truncate(path.c_str(), 4096), 0);
    EXPECT_EQ(window.At(2 * 65536, 12), nullptr);
    EXPECT_EQ(window.At(kFileBytes - 12, 12), nullptr);
    const std::uint8_t* head = window.At(100, 12);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(std::memcmp(head, bytes.data() + 100, 12), 0);
}

TEST(MappedWindowOfAReplacedFile, ReadsTheFileTheSourceHasOpen) {
    ScratchFolder folder;
    const auto path = folder / "movie";
    const std::vector<std::uint8_t> bytes = Pattern();
    const auto file = PatternFile(path);
    ASSERT_TRUE(file);
    // The name now leads to other bytes of the same size.
    const auto other = folder / "other";
    WriteWholeFile(other, std::vector<std::uint8_t>(kFileBytes, 0xAB));
    std::filesystem::rename(other, path);
    EXPECT_EQ(MappedFile::Of(*file), nullptr);
    ByteWindow window(*file);
    const std::uint8_t* p = window.At(5000, 64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, bytes.data() + 5000, 64), 0);
}

TEST(MappedFileOfOtherSources, IsNone) {
    MemoryDataSource memory(Pattern());
    EXPECT_EQ(MappedFile::Of(memory), nullptr);
    ScratchFolder folder;
    WriteWholeFile(folder / "empty", {});
    const auto empty = OpenFile(folder / "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(MappedFile::Of(*empty), nullptr);
}

}  // namespace
