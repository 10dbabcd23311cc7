// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/codec/padded_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace {

// Checks pictures whose rows have spare room on the right, so that a converter working in whole
// blocks of pixels can write past the visible width. The first test covers creation: row length,
// alignment and refused sizes. The table after it asks whether a picture of a given size, placed
// at a given point of an image, has that room, for padded and ordinary images alike.
TEST(PaddedPicture, RowsHoldTheWidthRoundedUpAndAreWritableToTheirEnd) {
    for (int width : {1, 31, 32, 33, 50, 1920}) {
        QImage picture = NewPaddedPicture(width, 3);
        ASSERT_FALSE(picture.isNull()) << width;
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        EXPECT_EQ(picture.size(), QSize(width, 3));
        EXPECT_EQ(picture.bytesPerLine() % 64, 0) << width;
        // The width is rounded up to 32 pixels of four bytes: 33 becomes 64 pixels, or 256 bytes,
        // and 1 becomes 32 pixels, or 128 bytes.
        EXPECT_GE(picture.bytesPerLine(), (width + 31) / 32 * 32 * 4) << width;
        EXPECT_TRUE(HoldsPaddedPicture(picture, {0, 0}, picture.size())) << width;
        // The padding of the last row is the picture's own memory.
        std::memset(picture.scanLine(2), 1, std::size_t(picture.bytesPerLine()));
    }
    EXPECT_TRUE(NewPaddedPicture(0, 4).isNull());
    EXPECT_TRUE(NewPaddedPicture(4, -1).isNull());
    // At four bytes a pixel this row would take 2^32 bytes, more than an int can count.
    EXPECT_TRUE(NewPaddedPicture(1 << 30, 1).isNull());
}

struct HoldCase {
    const char* name;
    // A function, so that the image is made when the case runs and not when the table is built.
    std::function<QImage()> image;
    QPoint at;
    QSize picture;
    bool holds;
};

// GoogleTest finds this overload by the argument's type and prints the name in place of raw bytes.
void PrintTo(const HoldCase& c, std::ostream* out) { *out << c.name; }

// RGB32 rows made this way have no spare room: 50 pixels take exactly 200 bytes.
QImage Plain(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    return QImage(width, height, format);
}

class HoldsPadded : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HoldsPadded, OnlyWhereTheConverterCanWrite) {
    const QImage image = GetParam().image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(HoldsPaddedPicture(image, GetParam().at, GetParam().picture), GetParam().holds);
}

// A width of 50 needs room for 64 pixels. In a row of 100, starting at 4 ends at 68 and fits,
// while starting at 40 would end at 104. Starting at 3 has the room but begins 12 bytes into the
// row, off the boundary. A padded image of 50 still refuses a picture at 8, since 8 + 50 passes
// its visible width.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoldsPadded,
    ::testing::Values(
        HoldCase{"PaddedOfThePictureSize",
                 [] { return NewPaddedPicture(50, 8); },
                 {0, 0},
                 {50, 8},
                 true},
        HoldCase{"PlainOfThePictureSize", [] { return Plain(50, 8); }, {0, 0}, {50, 8}, false},
        HoldCase{"PlainOfAWholeVectorWidth", [] { return Plain(64, 8); }, {0, 0}, {64, 8}, true},
        HoldCase{"PlainWithRoomOnTheRight", [] { return Plain(100, 8); }, {4, 0}, {50, 8}, true},
        HoldCase{"PlainWithTooLittleRoom", [] { return Plain(100, 8); }, {40, 0}, {50, 8}, false},
        HoldCase{"RowsStartingOffABoundary", [] { return Plain(100, 8); }, {3, 0}, {50, 8}, false},
        HoldCase{
            "PictureBelowTheImage", [] { return NewPaddedPicture(50, 8); }, {0, 1}, {50, 8}, false},
        HoldCase{"PictureRightOfTheImage",
                 [] { return NewPaddedPicture(50, 8); },
                 {8, 0},
                 {50, 8},
                 false},
        HoldCase{"BeforeTheImage", [] { return NewPaddedPicture(50, 8); }, {0, -1}, {10, 4}, false},
        HoldCase{"EmptyPicture", [] { return NewPaddedPicture(50, 8); }, {0, 0}, {0, 8}, false},
        HoldCase{"NotRgb32",
                 [] { return Plain(100, 8, QImage::Format_ARGB32); },
                 {0, 0},
                 {50, 8},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
