// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/frame_bitmap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <filesystem>
#include <vector>

#include "clip/clip_format.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace {

// Checks how frames of 16-bit pixels become 24-bit bitmap files. FrameOf makes a ClipHeader by
// hand, so no clip has to be opened; the pixels come from literals, constant fills or
// TestClipFramePixels. The encoders are tested on memory buffers and WriteFrameBitmapFile on real
// files, whose bytes are compared with a literal, with the encoders' output or with what ffmpeg
// decodes, so RunProcess must be able to find ffmpeg. Further tests cover failed writes and the
// replacing of earlier files.
ClipHeader FrameOf(std::uint16_t width, std::uint16_t height) {
    ClipHeader h;
    h.width = width;
    h.height = height;
    h.frameByteCount = 2u * width * height;
    h.frameCount = 1;
    return h;
}

struct RowCase {
    std::uint32_t width;
    std::uint32_t pad;
};

class BitmapRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(BitmapRows, ArePaddedWithZerosToAMultipleOfFour) {
    const RowCase& c = GetParam();
    // A row takes 3 bytes a pixel, filled up to a multiple of 4: width 101 gives 303 bytes and 1
    // pad byte, width 103 gives 309 and 3.
    EXPECT_EQ(FrameBitmapRowPad(c.width), c.pad);
    ClipHeader h = FrameOf(static_cast<std::uint16_t>(c.width), 2);
    // Each pixel is 0xFFFF, which widens to 0xF8, 0xFC, 0xF8. No pixel byte is then zero, so the
    // loops below can tell pixels from padding.
    std::vector<std::uint8_t> pixels(h.frameByteCount, 0xFF);
    const std::size_t rowBytes = 3 * c.width + c.pad;
    // One byte of slack the encoder may use, and one it must not touch.
    std::vector<std::uint8_t> rows(2 * rowBytes + 2, 0x77);
    EncodeFrameBitmapRows(h, pixels.data(), 0, 2, rows.data());
    for (std::size_t r = 0; r < 2; ++r) {
        for (std::size_t i = 0; i < 3 * c.width; ++i)
            ASSERT_NE(rows[r * rowBytes + i], 0) << "pixel byte " << i;
        for (std::size_t i = 3 * c.width; i < rowBytes; ++i)
            EXPECT_EQ(rows[r * rowBytes + i], 0) << "pad byte " << i;
    }
    EXPECT_EQ(rows.back(), 0x77) << "wrote past the rows";
}

INSTANTIATE_TEST_SUITE_P(Widths, BitmapRows,
                         ::testing::Values(RowCase{160, 0}, RowCase{101, 1}, RowCase{102, 2},
                                           RowCase{103, 3}, RowCase{1, 1}, RowCase{4, 0}));

struct PixelCase {
    std::uint16_t pixel;
    std::uint8_t blue, green, red;
};

class PixelWidening : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelWidening, ShiftsEachChannelLeftLeavingTheLowBitsZero) {
    const PixelCase& c = GetParam();
    ClipHeader h = FrameOf(1, 1);
    // The clip holds a pixel high byte first: 0x1234 is passed as 0x12, 0x34.
    const std::uint8_t pixel[] = {static_cast<std::uint8_t>(c.pixel >> 8),
                                  static_cast<std::uint8_t>(c.pixel)};
    // The row of a 1 x 1 frame is 3 colour bytes and 1 pad byte; the fifth byte is the slack the
    // encoder may use.
    std::uint8_t out[5] = {};
    EncodeFrameBitmapRows(h, pixel, 0, 1, out);
    EXPECT_EQ(out[0], c.blue);
    EXPECT_EQ(out[1], c.green);
    EXPECT_EQ(out[2], c.red);
}

// 0x1234 has red 2, green 17 and blue 20. Red and blue have 5 bits and shift by 3, green has 6 and
// shifts by 2, which gives 0x10, 0x44 and 0xA0, stored blue first. White therefore ends as 0xF8
// and 0xFC, not 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Pixels, PixelWidening,
    ::testing::Values(PixelCase{0xFFFF, 0xF8, 0xFC, 0xF8}, PixelCase{0x1234, 0xA0, 0x44, 0x10},
                      PixelCase{0xF800, 0x00, 0x00, 0xF8}, PixelCase{0x07E0, 0x00, 0xFC, 0x00},
                      PixelCase{0x001F, 0xF8, 0x00, 0x00}, PixelCase{0x0000, 0x00, 0x00, 0x00}));

TEST(FrameBitmapFile, IsByteForByteTheLayoutOfABottomUpFreeBitmap) {
    ScratchFolder folder;
    ClipHeader h = FrameOf(3, 2);  // 9 pixel bytes and 3 pad bytes a row
    const std::uint8_t pixels[] = {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F,   // red green blue
                                   0xFF, 0xFF, 0x12, 0x34, 0x00, 0x00};  // white 0x1234 black
    std::string path = (folder / "temp_1.bmp").string();
    std::string problem;
    ASSERT_TRUE(WriteFrameBitmapFile(path, h, pixels, problem)) << problem;
    // Numbers are little-endian. Two rows of 12 bytes after the 54-byte header make 78. A negative
    // height in a bitmap means that the top row comes first, so the rows keep the order of the
    // clip's pixels.
    const std::vector<std::uint8_t> expected = {
        'B',
        'M',
        78,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        54,
        0,
        0,
        0,  // file header: size 78, offset 54
        40,
        0,
        0,
        0,
        3,
        0,
        0,
        0,
        0xFE,
        0xFF,
        0xFF,
        0xFF,  // size, width 3,
               // height -2
        1,
        0,
        24,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,  // planes, 24 bits,
            // BI_RGB, size 0
        0x10,
        0x27,
        0,
        0,
        0x10,
        0x27,
        0,
        0,  // 10000 pixels per metre
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,  // no colour table
        0,
        0,
        0xF8,
        0,
        0xFC,
        0,
        0xF8,
        0,
        0,
        0,
        0,
        0,  // top row, then 3 pad
            // bytes
        0xF8,
        0xFC,
        0xF8,
        0xA0,
        0x44,
        0x10,
        0,
        0,
        0,
        0,
        0,
        0,
    };
    EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(FrameBitmapFile, SizeOfA160By120Frame) {
    // Width 160 needs no padding: 480 * 120 + 54 = 57654.
    EXPECT_EQ(FrameBitmapFileSize(FrameOf(160, 120)), 57654u);
    EXPECT_EQ(FrameBitmapProblem(FrameOf(160, 120)), "");
    // Rows of 196608 bytes times 65535 come to about 12.9 billion bytes, more than the 32-bit size
    // field of a bitmap file can hold.
    EXPECT_NE(FrameBitmapProblem(FrameOf(65535, 65535)).find("too large"), std::string::npos);
}

// ffmpeg, reading our bitmaps as any other program would, sees the widened
// pixels of the clip, pad bytes and row order included.
class FrameBitmapDecoded : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(FrameBitmapDecoded, ByAnIndependentReaderGivesTheClipsPixels) {
    ScratchFolder folder;
    TestClipSpec spec;
    spec.width = GetParam();
    spec.height = 9;
    ClipHeader h = FrameOf(spec.width, spec.height);
    std::vector<std::uint8_t> pixels = TestClipFramePixels(spec, 5);
    std::string path = (folder / "temp_6.bmp").string();
    std::string problem;
    ASSERT_TRUE(WriteFrameBitmapFile(path, h, pixels.data(), problem)) << problem;

    ProcessResult decoded = RunProcess(
        "ffmpeg", {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    // rgb24 puts red first and has no pad bytes, while the file has blue first and padded rows, so
    // the expected bytes are built from the clip's pixels and not from the encoder.
    std::string expected;
    for (std::uint32_t y = 0; y < spec.height; ++y)
        for (std::uint32_t x = 0; x < spec.width; ++x) {
            std::uint16_t p = TestClipPixel(spec, x, y, 5);
            expected += static_cast<char>((p >> 11) << 3);
            expected += static_cast<char>(((p >> 5) & 0x3F) << 2);
            expected += static_cast<char>((p & 0x1F) << 3);
        }
    EXPECT_TRUE(decoded.out == expected) << "decoded frame differs";
}

INSTANTIATE_TEST_SUITE_P(Widths, FrameBitmapDecoded, ::testing::Values(160, 101, 102, 103, 1));

// A frame larger than the writer's chunk goes out in several writes; the
// file is the same as one encoded whole.
TEST(FrameBitmapFile, LargeFramesAreWrittenInChunksWithTheSameBytes) {
    ScratchFolder folder;
    TestClipSpec spec;
    spec.width = 1001;
    spec.height = 700;
    ClipHeader h = FrameOf(spec.width, spec.height);
    std::vector<std::uint8_t> pixels = TestClipFramePixels(spec, 2);
    std::string path = (folder / "big.bmp").string();
    std::string problem;
    ASSERT_TRUE(WriteFrameBitmapFile(path, h, pixels.data(), problem)) << problem;
    // One byte more than the file, for the slack the encoder may use past the last row; pop_back
    // drops it before the comparison. The file has 54 + 3004 * 700 = 2102854 bytes.
    std::vector<std::uint8_t> whole(FrameBitmapFileSize(h) + 1);
    EncodeFrameBitmapHeader(h, whole.data());
    EncodeFrameBitmapRows(h, pixels.data(), 0, h.height, whole.data() + kFrameBitmapHeaderSize);
    whole.pop_back();
    EXPECT_TRUE(ReadWholeFile(path) == whole);
}

TEST(FrameBitmapFile, ThatCannotBeCreatedNamesTheFileAndTheReason) {
    ScratchFolder folder;
    std::string path = (folder / "missing" / "temp_1.bmp").string();
    ClipHeader h = FrameOf(4, 4);
    std::vector<std::uint8_t> pixels(h.frameByteCount);
    std::string problem;
    EXPECT_FALSE(WriteFrameBitmapFile(path, h, pixels.data(), problem));
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    EXPECT_NE(problem.find("No such file or directory"), std::string::npos) << problem;
}

// A full disk, as the file-size limit makes it: the write fails part way and
// no partly written bitmap is left behind.
TEST(FrameBitmapFile, ThatCannotBeFullyWrittenIsRemoved) {
    ScratchFolder folder;
    std::string path = (folder / "temp_1.bmp").string();
    ClipHeader h = FrameOf(160, 120);
    std::vector<std::uint8_t> pixels(h.frameByteCount, 0x42);

    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, whose text has the "too large" looked for below.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered, so it can be raised again without privileges. The whole file
    // would be 57654 bytes, so a part fits before the write fails.
    small.rlim_cur = 10000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string problem;
    bool written = WriteFrameBitmapFile(path, h, pixels.data(), problem);
    // Put back before the checks: the limit holds for the whole process and would also stop later
    // tests from writing large files.
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    EXPECT_NE(problem.find("too large"), std::string::npos) << problem;
}

TEST(FrameBitmapFile, ReplacesAnEarlierFileOfTheSameName) {
    ScratchFolder folder;
    std::string path = (folder / "temp_1.bmp").string();
    WriteWholeFile(path, std::vector<std::uint8_t>(100000, 0xAB));
    ClipHeader h = FrameOf(2, 2);
    std::vector<std::uint8_t> pixels(h.frameByteCount, 0);
    std::string problem;
    ASSERT_TRUE(WriteFrameBitmapFile(path, h, pixels.data(), problem)) << problem;
    // A 2 x 2 frame takes 54 + 2 * 8 = 70 bytes, so a larger file would mean that some of the
    // 100000 old bytes are still there.
    EXPECT_EQ(std::filesystem::file_size(path), FrameBitmapFileSize(h));
}

// A movie imported earlier may still read the old file through another
// link of it: the new frame is a new file, and the old one keeps its bytes.
TEST(FrameBitmapFile, LeavesOtherLinksOfTheFileItReplacesAlone) {
    ScratchFolder folder;
    const std::string path = (folder / "temp_1.bmp").string();
    const std::vector<std::uint8_t> old(5000, 0xAB);
    WriteWholeFile(path, old);
    // Both names now lead to the same file, so writing into temp_1.bmp in place would change
    // `kept` as well.
    std::filesystem::create_hard_link(path, folder / "kept");
    ClipHeader h = FrameOf(2, 2);
    std::vector<std::uint8_t> pixels(h.frameByteCount, 0);
    std::string problem;
    ASSERT_TRUE(WriteFrameBitmapFile(path, h, pixels.data(), problem)) << problem;
    EXPECT_TRUE(ReadWholeFile(folder / "kept") == old);
    EXPECT_EQ(std::filesystem::file_size(path), FrameBitmapFileSize(h));
    // A single link shows that the path leads to a file of its own; one rewritten in place would
    // still count 2.
    EXPECT_EQ(std::filesystem::hard_link_count(path), 1u);
}

}  // namespace
