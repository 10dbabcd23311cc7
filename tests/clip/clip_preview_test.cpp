// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The open dialog's description of a clip: the first frame's picture, the
// facts under it, and the bounds a hostile or odd file keeps to.

#include "clip/clip_preview.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clip/frame_bitmap.h"
#include "clip_test_files.h"
#include "quicktime/file_dialogs/file_preview.h"
#include "support/scratch_folder.h"
#include "test_clip.h"
#include "win/prompter.h"

namespace {

QRgb Widened(std::uint16_t pixel) { return 0xff000000u | WidenedPixelTable()[pixel]; }

void WriteHeaderOnly(const TestClipSpec& spec, const std::string& path) {
    const std::vector<std::uint8_t> header = TestClipHeader(spec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
}

TEST(ClipPreview, ShowsTheFirstFrameWithItsSizeLengthRateAndFrameCount) {
    ScratchFolder folder;
    const TestClipSpec spec{160, 120, 30, 15.0, 0, 0};
    const std::string clip = MakeClip(folder, spec, "walk.kvd");
    FilePreview preview;
    ASSERT_TRUE(DescribeClipPreview(clip, 160, 120, preview));
    EXPECT_EQ(preview.width, 160);
    EXPECT_EQ(preview.height, 120);
    EXPECT_DOUBLE_EQ(preview.frameRate, 15.0);
    EXPECT_DOUBLE_EQ(preview.durationSeconds, 2.0);
    EXPECT_EQ(preview.details, "30 frames");
    // At its own size the picture is the first frame exactly.
    ASSERT_EQ(preview.picture.size(), QSize(160, 120));
    const QImage picture = preview.picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 120; y += 7)
        for (int x = 0; x < 160; x += 5)
            ASSERT_EQ(picture.pixel(x, y), Widened(TestClipPixel(spec, x, y, 0)))
                << "at " << x << "," << y;
}

TEST(ClipPreview, FitsThePictureToTheBoxKeepingItsShape) {
    ScratchFolder folder;
    const std::string clip = MakeClip(folder, TestClipSpec{160, 120, 2, 15.0, 0, 0});
    struct Case {
        int boxWidth, boxHeight;
        QSize expected;
    } cases[] = {{80, 80, {80, 60}}, {200, 100, {133, 100}}, {320, 240, {320, 240}}};
    for (const Case& c : cases) {
        FilePreview preview;
        ASSERT_TRUE(DescribeClipPreview(clip, c.boxWidth, c.boxHeight, preview));
        EXPECT_EQ(preview.picture.size(), c.expected) << c.boxWidth << "x" << c.boxHeight;
    }
}

TEST(ClipPreview, AClipCutShortCountsTheFramesItHolds) {
    ScratchFolder folder;
    // Three whole frames of 512 bytes each, and part of a fourth.
    const std::string clip = MakeClip(folder, TestClipSpec{16, 16, 30, 10.0, 0, 26 * 512 + 100});
    FilePreview preview;
    ASSERT_TRUE(DescribeClipPreview(clip, 64, 64, preview));
    EXPECT_EQ(preview.details, "3 frames (the file is cut short: its header names 30)");
    EXPECT_DOUBLE_EQ(preview.durationSeconds, 0.3);
    EXPECT_FALSE(preview.picture.isNull());
}

// The header alone, claiming the largest frames and many of them: nothing
// is read or made from its sizes.
TEST(ClipPreview, AClipWithNoWholeFrameIsDescribedWithoutAPicture) {
    ScratchFolder folder;
    const std::string clip = (folder / "header.kvd").string();
    WriteHeaderOnly(TestClipSpec{32767, 32767, 100000, 15.0, 0, 0}, clip);
    FilePreview preview;
    ASSERT_TRUE(DescribeClipPreview(clip, 64, 64, preview));
    EXPECT_TRUE(preview.picture.isNull());
    EXPECT_EQ(preview.width, 32767);
    EXPECT_EQ(preview.details, "0 frames (the file is cut short: its header names 100000)");
}

// A header that claims the largest frame the format allows, over a sparse
// file that holds it: the picture needs only a few hundred of its rows, read
// one at a time, never the 2 GiB frame.
TEST(ClipPreview, AHugeFrameIsSampledRowByRow) {
    ScratchFolder folder;
    const TestClipSpec spec{32767, 32767, 1, 15.0, 0, 0};
    const std::string clip = (folder / "huge.kvd").string();
    WriteHeaderOnly(spec, clip);
    const std::uint64_t record = (2ull * 32767 * 32767 + 511) / 512 * 512;
    std::filesystem::resize_file(clip, 512 + record);
    FilePreview preview;
    ASSERT_TRUE(DescribeClipPreview(clip, 96, 72, preview));
    EXPECT_EQ(preview.width, 32767);
    EXPECT_EQ(preview.details, "1 frame");
    EXPECT_EQ(preview.picture.size(), QSize(72, 72));
    EXPECT_EQ(preview.picture.convertToFormat(QImage::Format_RGB32).pixel(10, 10), 0xff000000u);
}

TEST(ClipPreview, AFileTheReaderRefusesIsDescribedByItsFault) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        TestClipSpec spec;
    } cases[] = {
        {"no pixels", {0, 120, 3, 15.0, 0, 0}},
        {"record too small", {16, 16, 3, 15.0, 100, 0}},
        {"header cut short", {16, 16, 3, 15.0, 0, 3 * 512 + 400}},
    };
    for (const Case& c : cases) {
        const std::string clip = MakeClip(folder, c.spec, std::string("bad-") + c.name + ".kvd");
        FilePreview preview;
        ASSERT_TRUE(DescribeClipPreview(clip, 64, 64, preview)) << c.name;
        EXPECT_TRUE(preview.picture.isNull()) << c.name;
        EXPECT_EQ(preview.width, 0) << c.name;
        EXPECT_FALSE(preview.details.empty()) << c.name;
    }
}

TEST(ClipPreview, ANamedPipeIsRefusedWithoutWaiting) {
    ScratchFolder folder;
    const std::string pipe = (folder / "pipe.kvd").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    FilePreview preview;
    // Nothing ever writes to the pipe: a reader that opened it would wait
    // for ever.
    ASSERT_TRUE(DescribeClipPreview(pipe, 64, 64, preview));
    EXPECT_TRUE(preview.picture.isNull());
    EXPECT_FALSE(preview.details.empty());
}

TEST(ClipPreview, OtherFilesAreLeftToTheEngine) {
    ScratchFolder folder;
    const std::string clip = MakeClip(folder, TestClipSpec{16, 16, 2, 15.0, 0, 0}, "clip.mov");
    FilePreview preview;
    EXPECT_FALSE(DescribeClipPreview(clip, 64, 64, preview));
}

// Added to the engine's file dialogs, it describes clips in every open
// dialog with a preview, and leaves movies to the engine.
TEST(ClipPreview, TheEngineDialogsAskItForClips) {
    AddFileDescriber(DescribeClipPreview);
    ScratchFolder folder;
    const std::string clip = MakeClip(folder, TestClipSpec{160, 120, 45, 15.0, 0, 0});
    FilePreview preview;
    ASSERT_TRUE(DescribeFilePreview(clip, 80, 80, preview));
    EXPECT_EQ(preview.details, "45 frames");
    EXPECT_DOUBLE_EQ(preview.durationSeconds, 3.0);
    QImage picture;
    ASSERT_TRUE(DrawFilePreview(clip, picture, 80, 80));
    EXPECT_EQ(picture.size(), QSize(80, 60));
    EXPECT_FALSE(DescribeFilePreview((folder / "missing.mov").string(), 80, 80, preview));
}

}  // namespace
