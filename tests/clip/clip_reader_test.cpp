// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/clip_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "clip/clip_frames.h"
#include "clip/work_folder.h"
#include "clip_test_files.h"

namespace {

// Opens synthetic clips and checks the header, frames, frame files and error texts that come back.
// MakeClip, or WriteHeaderFile when header fields are to be set freely, turns a TestClipSpec into
// a file; OpenClip then fills an OpenedClip with the header, the stream and the number of whole
// frames present. Frames are taken from that stream in order, singly through ReadClipFrame or as
// bitmap files through WriteClipFrames. Failures come back as false with a text in `problem`. Each
// test has its own ScratchFolder, so none depends on another's files.
struct LayoutCase {
    const char* name;
    TestClipSpec spec;
};

class ClipReading : public ::testing::TestWithParam<LayoutCase> {};

// Every frame comes back with the pixels that were written, whatever lies
// between the records.
TEST_P(ClipReading, ReadsEachFrameAndStandsAtTheNextRecord) {
    ScratchFolder folder;
    const TestClipSpec& spec = GetParam().spec;
    OpenedClip clip;
    std::string problem;
    ASSERT_TRUE(OpenClip(MakeClip(folder, spec), clip, problem)) << problem;
    EXPECT_EQ(clip.header.width, spec.width);
    EXPECT_EQ(clip.header.height, spec.height);
    EXPECT_EQ(clip.header.frameByteCount, TestClipFrameByteCount(spec));
    EXPECT_EQ(clip.header.frameCount, spec.frames);
    EXPECT_EQ(clip.header.frameRate, spec.frameRate);
    EXPECT_EQ(clip.framesInFile, spec.frames);

    std::vector<std::uint8_t> frame(clip.header.frameByteCount);
    for (std::uint32_t n = 1; n <= spec.frames; ++n) {
        // OpenClip must leave the stream at frame 1, and each read must leave it at the next
        // record, past any filler. Frames count from 1 here but from 0 in TestClipFramePixels,
        // hence n - 1 below.
        EXPECT_EQ(clip.stream.position(), ClipFrameOffset(clip.header, n));
        ASSERT_TRUE(ReadClipFrame(clip.stream, clip.header, frame.data(), problem)) << problem;
        std::vector<std::uint8_t> expected = TestClipFramePixels(spec, n - 1);
        // A record may hold more than pixels: 10 x 10 pixels take 200 bytes of a 700-byte record,
        // so only those 200 are compared. The buffer then grows back, because the next read needs
        // room for the whole record.
        frame.resize(expected.size());
        ASSERT_EQ(frame, expected) << "frame " << n;
        frame.resize(clip.header.frameByteCount);
    }
    EXPECT_FALSE(ReadClipFrame(clip.stream, clip.header, frame.data(), problem));
}

// Records are padded to a multiple of 512 bytes. 160 x 120 pixels take 38400 bytes, exactly 75
// blocks, so nothing follows them; 100 x 75 take 15000 and leave 360 bytes of filler up to 15360.
INSTANTIATE_TEST_SUITE_P(Layouts, ClipReading,
                         ::testing::Values(LayoutCase{"NoFiller", {160, 120, 3, 15.0, 0, 0}},
                                           LayoutCase{"Filler", {100, 75, 3, 29.97, 15000, 0}},
                                           LayoutCase{"FurtherDataAndFiller",
                                                      {10, 10, 4, 12.5, 700, 0}},
                                           LayoutCase{"OddWidth", {7, 3, 2, 15.0, 0, 0}}),
                         [](const auto& info) { return info.param.name; });

// Writes a 512-byte header with the given fields and `extra` bytes after it.
std::string WriteHeaderFile(const ScratchFolder& folder, std::uint16_t width, std::uint16_t height,
                            std::uint32_t frameByteCount, std::uint32_t frameCount,
                            std::size_t extra) {
    TestClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = frameCount;
    spec.frameByteCount = frameByteCount;
    std::vector<std::uint8_t> bytes = TestClipHeader(spec);
    bytes.resize(bytes.size() + extra, 0x5A);
    std::string path = (folder / "hostile.kvd").string();
    WriteWholeFile(path, bytes);
    return path;
}

struct RefusalCase {
    const char* name;
    std::uint16_t width, height;
    std::uint32_t frameByteCount;
    std::size_t fileLength;  // 0 with a header: header plus one record
    const char* mentions;
};

class ClipRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ClipRefusal, SaysWhatIsWrongBeforeReadingFrames) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    std::string path;
    // Below 512 the file is just that many bytes of 0x11. A fileLength of 512 only selects the
    // other branch, where the file is 512 + 1024 = 1536 bytes long.
    if (c.fileLength < 512) {
        path = (folder / "short.kvd").string();
        WriteWholeFile(path, std::vector<std::uint8_t>(c.fileLength, 0x11));
    } else {
        path = WriteHeaderFile(folder, c.width, c.height, c.frameByteCount, 1, 1024);
    }
    OpenedClip clip;
    std::string problem;
    EXPECT_FALSE(OpenClip(path, clip, problem));
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.mentions), std::string::npos) << problem;
}

// 16 x 16 pixels need 512 bytes. 513 is room enough, so only its oddness can cause the refusal,
// while 510 is even and fails for being 2 bytes short. The zero sizes keep the 38400 bytes of a
// 160 x 120 frame, so that only the size is wrong.
INSTANTIATE_TEST_SUITE_P(
    BadClips, ClipRefusal,
    ::testing::Values(RefusalCase{"EmptyFile", 0, 0, 0, 0, "fewer than the 512"},
                      RefusalCase{"ShorterThanHeader", 0, 0, 0, 511, "holds 511 bytes"},
                      RefusalCase{"ZeroWidth", 0, 120, 38400, 512, "0 x 120"},
                      RefusalCase{"ZeroHeight", 160, 0, 38400, 512, "160 x 0"},
                      RefusalCase{"OddRecordSize", 16, 16, 513, 512, "odd"},
                      RefusalCase{"RecordSmallerThanPixels", 16, 16, 510, 512, "too small"}),
    [](const auto& info) { return info.param.name; });

TEST(ClipRefusal, MissingFileNamesTheFileAndTheReason) {
    ScratchFolder folder;
    OpenedClip clip;
    std::string problem;
    std::string path = (folder / "gone.kvd").string();
    EXPECT_FALSE(OpenClip(path, clip, problem));
    EXPECT_NE(problem.find(path), std::string::npos);
    EXPECT_NE(problem.find("No such file"), std::string::npos) << problem;
}

TEST(ClipRefusal, AFolderIsNotAClip) {
    ScratchFolder folder;
    // On Linux a folder can be opened for reading and fails only when read, so a successful open
    // does not prove that the path is a file.
    std::filesystem::create_directory(folder / "folder.kvd");
    OpenedClip clip;
    std::string problem;
    EXPECT_FALSE(OpenClip((folder / "folder.kvd").string(), clip, problem));
    EXPECT_NE(problem.find("is a folder"), std::string::npos) << problem;
}

TEST(ClipReader, BackslashesInThePathAreTakenAsSlashes) {
    ScratchFolder folder;
    std::string path = MakeClip(folder, {16, 8, 1, 15.0, 0, 0});
    std::string windowsStyle = path;
    // On Linux a backslash is an ordinary character in a file name, so the clip is found only if
    // OpenClip converts the path. stream.path() must then give the converted form.
    std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
    OpenedClip clip;
    std::string problem;
    ASSERT_TRUE(OpenClip(windowsStyle, clip, problem)) << problem;
    EXPECT_EQ(clip.stream.path(), path);
}

// An interrupted copy: the frames the file holds are read; the caller learns
// how many were announced and how many are there.
TEST(ClipReader, ReadsACutClipUpToItsLastWholeFrame) {
    ScratchFolder folder;
    TestClipSpec spec{100, 75, 6, 15.0, 15000, 0};
    // Cutting 15360 bytes removes frame 6. The other 400 take the 360 filler bytes of frame 5 and
    // the last 40 of its 15000 pixel bytes, so 4 whole frames remain.
    spec.cutBytes = 15360 + 400;  // the last record and the end of the fifth frame
    OpenedClip clip;
    std::string problem;
    ASSERT_TRUE(OpenClip(MakeClip(folder, spec), clip, problem)) << problem;
    EXPECT_EQ(clip.header.frameCount, 6u);
    EXPECT_EQ(clip.framesInFile, 4u);

    std::string frames = (folder.path() / "frames").string() + "/";
    std::filesystem::create_directory(frames);
    std::vector<std::uint32_t> seen;
    ASSERT_TRUE(WriteClipFrames(
        clip, frames,
        [&](std::uint32_t n) {
            seen.push_back(n);
            return true;
        },
        problem))
        << problem;
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(std::filesystem::exists(FrameFilePathIn(frames, 4)));
    EXPECT_FALSE(std::filesystem::exists(FrameFilePathIn(frames, 5)));
}

TEST(ClipReader, TheFrameLoopStopsWhenItsCallerAsks) {
    ScratchFolder folder;
    OpenedClip clip;
    std::string problem;
    ASSERT_TRUE(OpenClip(MakeClip(folder, {16, 8, 5, 15.0, 0, 0}), clip, problem)) << problem;
    const std::string frames = folder.path().string() + "/";
    // The callback accepts frame 1 and refuses frame 2. The file of frame 2 stays, and a stop the
    // callback asks for is reported as a failure, with a text in `problem`.
    EXPECT_FALSE(WriteClipFrames(
        clip, frames, [](std::uint32_t n) { return n < 2; }, problem));
    EXPECT_NE(problem.find("stopped after frame 2"), std::string::npos) << problem;
    EXPECT_TRUE(std::filesystem::exists(FrameFilePathIn(frames, 2)));
    EXPECT_FALSE(std::filesystem::exists(FrameFilePathIn(frames, 3)));
}

// Frames are written several at once, yet the loop ends as a loop in order
// would: every file before the one that failed, none after it.
TEST(ClipReader, AFrameFileThatCannotBeWrittenEndsTheLoopWithNoFileAfterIt) {
    ScratchFolder folder;
    OpenedClip clip;
    std::string problem;
    ASSERT_TRUE(OpenClip(MakeClip(folder, {16, 8, 40, 15.0, 0, 0}), clip, problem)) << problem;
    const std::string frames = (folder.path() / "frames").string() + "/";
    std::filesystem::create_directory(frames);
    // A folder where frame 6's file would go.
    std::filesystem::create_directory(FrameFilePathIn(frames, 6));
    // A plain vector without a lock: the callback has to run for one frame at a time and in frame
    // order, even though files are written several at once.
    std::vector<std::uint32_t> seen;
    EXPECT_FALSE(WriteClipFrames(
        clip, frames,
        [&](std::uint32_t n) {
            seen.push_back(n);
            return true;
        },
        problem));
    EXPECT_NE(problem.find("temp_6.bmp"), std::string::npos) << problem;
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    for (std::uint32_t n = 1; n <= 5; ++n)
        EXPECT_TRUE(std::filesystem::is_regular_file(FrameFilePathIn(frames, n))) << n;
    // Frame 6 is left out because the folder made above still has that name. The later numbers
    // catch files written ahead of the failure and not removed.
    for (std::uint32_t n = 7; n <= 40; ++n)
        EXPECT_FALSE(std::filesystem::exists(FrameFilePathIn(frames, n))) << n;
}

// Header values never drive allocation or work beyond what the file holds.
TEST(ClipReader, HostileCountsCostOnlyWhatTheFileHolds) {
    ScratchFolder folder;
    // 2 GiB frames announced 4 billion times, in a file of a few bytes.
    std::string path = WriteHeaderFile(folder, 32767, 32767, 2u * 32767 * 32767, 0xFFFFFFFF, 64);
    OpenedClip clip;
    std::string problem;
    ASSERT_TRUE(OpenClip(path, clip, problem)) << problem;
    EXPECT_EQ(clip.framesInFile, 0u);
    std::string frames = folder.path().string() + "/";
    ASSERT_TRUE(WriteClipFrames(clip, frames, nullptr, problem)) << problem;
    EXPECT_FALSE(std::filesystem::exists(FrameFilePathIn(frames, 1)));
}

TEST(ClipReader, AClipOfNoFramesReadsTheHeaderOnly) {
    ScratchFolder folder;
    OpenedClip clip;
    std::string problem;
    ASSERT_TRUE(OpenClip(MakeClip(folder, {160, 120, 0, 15.0, 0, 0}), clip, problem)) << problem;
    EXPECT_EQ(clip.framesInFile, 0u);
    EXPECT_EQ(clip.stream.position(), 512u);
    // The callback returns true whenever it runs, so it cannot end the loop itself; the count
    // stays 0 only if there is no frame to visit.
    int calls = 0;
    ASSERT_TRUE(WriteClipFrames(
        clip, folder.path().string() + "/", [&](std::uint32_t) { return ++calls > 0; }, problem));
    EXPECT_EQ(calls, 0);
}

}  // namespace
