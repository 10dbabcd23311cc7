// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/codec/bmp_frames.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QBuffer>
#include <QImage>

#include <vector>

#include "quicktime/codec/raw_frames.h"
#include "quicktime/movie/raw_video.h"

namespace {

// Checks the direct path from a 24-bit bitmap to a raw video frame against the general path, which
// starts from the QImage. A generated pattern is saved as BMP in memory by Qt, its headers are
// parsed into a layout, and both paths then fill buffers that have to match byte for byte. The
// second suite spoils one header byte or cuts the end off such a bitmap and checks only the
// parser's verdict, so no pixels are converted there.
std::vector<std::uint8_t> BmpOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a vector does not allow.
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

QImage Pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    // The channels grow at different rates, so swapped channels, flipped rows or shifted columns
    // change the bytes: pixel (1, 0) is (7, 0, 3) and pixel (0, 1) is (0, 13, 3).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7, y * 13, (x + y) * 3));
    return image;
}

// Bitmaps stored bottom up, as Qt writes them, convert to the same frame
// as the general path; widths of each remainder modulo 4.
TEST(BmpFrames, MatchTheGeneralDecoderForEveryRowPadding) {
    for (int w : {1, 2, 3, 4, 5, 6, 7}) {
        const QImage image = Pattern(w, 3);
        const auto bmp = BmpOf(image);
        BmpLayout layout;
        // Fatal, because the conversion below relies on the layout filled in here.
        ASSERT_EQ(ParseUncompressed24BitBmp(bmp.data(), bmp.size(), layout), BmpParse::kReady);
        EXPECT_FALSE(layout.topDown);
        // Both buffers start with the same filler, so a byte that only one path writes shows up as
        // a difference unless it happens to be 0x55.
        std::vector<std::uint8_t> fast(RawVideoFrameBytes(w, 3), 0x55);
        BmpToRawVideo(bmp.data(), layout, fast.data());
        std::vector<std::uint8_t> general(RawVideoFrameBytes(w, 3), 0x55);
        ImageToRawVideo(image, general.data());
        EXPECT_EQ(fast, general) << "width " << w;
    }
}

struct DamageCase {
    const char* name;
    std::size_t offset;  // byte to change, or the new size when `cut`
    // Not used when `cut` is set.
    std::uint8_t value;
    bool cut;
    BmpParse expected;
};

// By name: the bytes of a case with padding between its members are not
// all written.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedBitmaps : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedBitmaps, AreRefusedOrLeftToTheGeneralDecoder) {
    // Five pixels take 15 bytes, stored as 16, so the whole file is 54 + 4 * 16 = 118 bytes.
    auto bmp = BmpOf(Pattern(5, 4));
    const DamageCase& c = GetParam();
    if (c.cut)
        bmp.resize(c.offset);
    else
        bmp[c.offset] = c.value;
    BmpLayout layout;
    EXPECT_EQ(ParseUncompressed24BitBmp(bmp.data(), bmp.size(), layout), c.expected);
}

// The last stored row starts at 54 + 48 = 102. A file of 117 bytes lacks only the padding byte and
// is accepted; 116 bytes lose a pixel byte. Writing 0x10 at offset 11 moves the pixel start from
// 54 to 4150, far past the 118 bytes.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedBitmaps,
    ::testing::Values(DamageCase{"LastRowWithoutPadding", 54 + 16 * 3 + 15, 0, true,
                                 BmpParse::kReady},
                      DamageCase{"LastRowShort", 54 + 16 * 3 + 14, 0, true, BmpParse::kDamaged},
                      DamageCase{"OnlyTheHeaders", 54, 0, true, BmpParse::kDamaged},
                      DamageCase{"Compressed", 30, 1, false, BmpParse::kOtherKind},
                      DamageCase{"EightBit", 28, 8, false, BmpParse::kOtherKind},
                      DamageCase{"PixelsInsideTheHeader", 10, 20, false, BmpParse::kDamaged},
                      DamageCase{"PixelsPastTheEnd", 11, 0x10, false, BmpParse::kDamaged},
                      DamageCase{"ZeroWidth", 18, 0, false, BmpParse::kDamaged},
                      DamageCase{"NotABitmap", 0, 'X', false, BmpParse::kOtherKind}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
