// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kvdconvert as a person runs it: exit status, what it prints, and the frame
// files it leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "clip/frame_bitmap.h"
#include "clip/work_folder.h"
#include "support/kvdconvert.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"
#include "test_clip.h"

namespace {

// Counts by the name's start alone, so a clip lying in the same folder, as in the cut clip test
// below, does not add to the number.
std::uint32_t CountFrameFiles(const std::filesystem::path& dir) {
    std::uint32_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("temp_")) ++n;
    return n;
}

struct UsageCase {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<std::string> args;
};

class KvdconvertUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(KvdconvertUsage, ExitsWithTwoAndPointsToTheUsage) {
    ProcessResult r = Kvdconvert(GetParam().args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("kvdconvert --help"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, KvdconvertUsage,
    ::testing::Values(UsageCase{"Nothing", {}},
                      UsageCase{"UnknownOption", {"--frobnicate", "a.kvd"}},
                      UsageCase{"InfoWithoutClip", {"--info"}},
                      UsageCase{"BitmapsWithoutFolder", {"--bitmaps", "a.kvd"}},
                      UsageCase{"InfoWithTwoClips", {"--info", "a.kvd", "b.kvd"}}),
    [](const auto& info) { return info.param.name; });

TEST(KvdconvertInfo, PrintsTheHeaderFieldsAndTheWholeFrames) {
    ScratchFolder folder;
    std::string clip = MakeClipFile(folder.path(), {100, 75, 12, 29.97, 15000, 0}, "walk.kvd");
    ProcessResult r = Kvdconvert({"--info", clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* line :
         {"width:             100 pixels", "height:            75 pixels",
          "frame record size: 15000 bytes (records 15360 bytes apart)", "frame count:       12",
          "frame rate:        29.97", "whole frames:      12"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(r.err, "");
}

TEST(KvdconvertInfo, SaysSoWhenTheClipWasCutShort) {
    ScratchFolder folder;
    TestClipSpec spec{160, 120, 10, 15.0, 0, 0};
    spec.cutBytes = 3 * 38400 + 7;
    ProcessResult r = Kvdconvert({"--info", MakeClipFile(folder.path(), spec, "cut.kvd")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("whole frames:      6"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("announces 10 frames but the file holds only 6"), std::string::npos)
        << r.err;
}

struct RefusalCase {
    const char* name;
    std::string file;                 // created in the scratch folder
    std::vector<std::uint8_t> bytes;  // its content; none: the file is not there
    // A piece of the expected error text. It is searched for, not compared whole, so the words
    // around it may change.
    const char* mentions;
};

class KvdconvertRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A refused clip exits with 1, says why, and leaves the frame files of an
// earlier run alone.
TEST_P(KvdconvertRefusal, ExitsWithOneAndTouchesNothing) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    std::string clip = (folder / c.file).string();
    // An empty content leaves the file out altogether, which is how the Missing case gets its
    // absent clip.
    if (!c.bytes.empty()) WriteWholeFile(clip, c.bytes);
    std::filesystem::create_directory(folder / "frames");
    // Three bytes that no bitmap consists of, under the name the first frame would get. Clearing
    // the old run or writing frame 1 before the clip is checked would change them.
    WriteWholeFile(folder / "frames" / "temp_1.bmp", {9, 9, 9});

    for (const char* mode : {"--info", "--bitmaps"}) {
        std::vector<std::string> args = {mode};
        // The folder has to come before the clip, since --bitmaps takes it as its value, while
        // --info is followed by the clip directly.
        if (std::string(mode) == "--bitmaps") args.push_back((folder / "frames").string());
        args.push_back(clip);
        ProcessResult r = Kvdconvert(args);
        EXPECT_EQ(r.exitCode, 1) << mode;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << mode << ": " << r.err;
    }
    // Checked once after both modes, so neither of them may have removed or rewritten the file.
    EXPECT_EQ(ReadWholeFile(folder / "frames" / "temp_1.bmp"),
              (std::vector<std::uint8_t>{9, 9, 9}));
}

// Builds a clip whose record size is fixed at 2 bytes, enough for one pixel. With 1 x 1 the header
// agrees with itself, while 8 x 8 would need 128 bytes and is refused as too small.
std::vector<std::uint8_t> HeaderWithSize(std::uint16_t width, std::uint16_t height) {
    TestClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = 1;
    spec.frameByteCount = 2;
    std::vector<std::uint8_t> bytes = TestClipHeader(spec);
    // Leaves 1536 bytes after the 512 of the header, more than the one announced frame needs, so a
    // refusal cannot come from missing frame data.
    bytes.resize(2048);
    return bytes;
}

// Each case has one thing wrong with it. The .mov file, for example, holds a consistent 1 x 1
// header, so only its name is left to object to.
INSTANTIATE_TEST_SUITE_P(
    BadClips, KvdconvertRefusal,
    ::testing::Values(RefusalCase{"NotAClipName", "movie.mov", HeaderWithSize(1, 1),
                                  "not in the Kazmo Video Data format (.kvd)"},
                      RefusalCase{"TooShort", "short.kvd", std::vector<std::uint8_t>(20, 1),
                                  "fewer than the 512"},
                      RefusalCase{"ZeroWidth", "zero.kvd", HeaderWithSize(0, 8), "0 x 8"},
                      RefusalCase{"RecordTooSmall", "small.kvd", HeaderWithSize(8, 8), "too small"},
                      RefusalCase{"Missing", "absent.kvd", {}, "No such file"}),
    [](const auto& info) { return info.param.name; });

TEST(KvdconvertBitmaps, WritesEveryFrameAsTheWorkFolderGetsThem) {
    ScratchFolder folder;
    TestClipSpec spec{101, 9, 5, 15.0, 0, 0};
    std::string clip = MakeClipFile(folder.path(), spec, "walk.kvd");
    std::string frames = (folder / "out").string();  // made when missing
    ProcessResult r = Kvdconvert({"--bitmaps", frames, clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Wrote 5 frame bitmaps"), std::string::npos) << r.out;
    EXPECT_EQ(CountFrameFiles(frames), 5u);

    ClipHeader h;
    h.width = spec.width;
    h.height = spec.height;
    h.frameByteCount = 2u * spec.width * spec.height;
    std::vector<std::uint8_t> pixels = TestClipFramePixels(spec, 3);
    std::string expectedPath = (folder / "expected.bmp").string();
    std::string problem;
    ASSERT_TRUE(WriteFrameBitmapFile(expectedPath, h, pixels.data(), problem)) << problem;
    EXPECT_EQ(ReadWholeFile(frames + "/temp_4.bmp"), ReadWholeFile(expectedPath));
}

// Without -f frame files that exist are never written over: the first is
// named and nothing is written. With -f the new set replaces them, and the
// rest of the earlier, longer run goes; a file beyond that run stays.
TEST(KvdconvertBitmaps, ReplacesAnEarlierSetOnlyWithF) {
    ScratchFolder folder;
    std::string frames = folder.path().string() + "/frames/";
    std::filesystem::create_directory(frames);
    for (std::uint32_t n = 2; n <= 10; ++n) WriteWholeFile(FrameFilePathIn(frames, n), {1});
    WriteWholeFile(FrameFilePathIn(frames, 12), {1});  // outside the run: stays
    const std::string clip = MakeClipFile(folder.path(), {8, 8, 3, 15.0, 0, 0}, "a.kvd");

    ProcessResult r = Kvdconvert({"--bitmaps", frames, clip});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(FrameFilePathIn(frames, 2) + " exists already"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(FrameFilePathIn(frames, 1)));
    EXPECT_EQ(ReadWholeFile(FrameFilePathIn(frames, 2)), std::vector<std::uint8_t>{1});

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bitmaps", "-f", frames, clip},
          std::vector<std::string>{"-f", "--bitmaps", frames, clip}}) {
        r = Kvdconvert(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (std::uint32_t n = 1; n <= 12; ++n)
            EXPECT_EQ(std::filesystem::exists(FrameFilePathIn(frames, n)), n <= 3 || n == 12) << n;
        EXPECT_GT(ReadWholeFile(FrameFilePathIn(frames, 2)).size(), 1u);
        EXPECT_EQ(CountFrameFiles(frames), 4u) << "no hidden folder is left";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(frames), {}), 4);
    }
}

TEST(KvdconvertBitmaps, ConvertsTheWholeFramesOfACutClipAndSaysSo) {
    ScratchFolder folder;
    TestClipSpec spec{16, 16, 8, 15.0, 0, 0};
    spec.cutBytes = 512 + 100;
    ProcessResult r = Kvdconvert(
        {"--bitmaps", folder.path().string(), MakeClipFile(folder.path(), spec, "cut.kvd")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("announces 8 frames but the file holds only 6"), std::string::npos)
        << r.err;
    EXPECT_EQ(CountFrameFiles(folder.path()), 6u);
}

// A frame that cannot be placed is named, and no frame file of the set is
// left: without -f the folder in its place counts as a file that exists;
// with -f it cannot be written over.
TEST(KvdconvertBitmaps, AFrameThatCannotBeWrittenLeavesNoPartOfTheSet) {
    for (const bool replace : {false, true}) {
        ScratchFolder folder;
        std::string clip = MakeClipFile(folder.path(), {8, 8, 3, 15.0, 0, 0}, "a.kvd");
        // The place for frame 2 is taken by a folder.
        std::filesystem::create_directories(folder / "frames" / "temp_2.bmp" / "x");
        std::vector<std::string> args = {"--bitmaps", (folder / "frames").string(), clip};
        if (replace) args.insert(args.begin() + 1, "-f");
        ProcessResult r = Kvdconvert(args);
        EXPECT_EQ(r.exitCode, 1) << replace;
        EXPECT_NE(r.err.find((folder / "frames" / "temp_2.bmp").string()), std::string::npos)
            << r.err;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "frames"), {}), 1)
            << replace << ": only the folder in frame 2's place stays";
    }
}

// On a disk that fills part way through no partial set is left, and the
// message names the user's folder, not the hidden one the frames are
// written into first.
TEST(KvdconvertBitmaps, AFullDiskLeavesNoPartialSet) {
    ScratchFolder folder;
    const SmallDisk disk(folder / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
    // 20 frame files of some 12 KB each: a few fit on the disk.
    std::string clip = MakeClipFile(folder.path(), {64, 64, 20, 15.0, 0, 0}, "a.kvd");
    const std::string frames = (folder / "disk").string() + "/";
    ProcessResult r = Kvdconvert({"--bitmaps", frames, clip});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Cannot write the frame file " + frames + "temp_"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("kvdconvert-"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(frames));
}

}  // namespace
