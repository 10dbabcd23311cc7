// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/codec/bmp_frames.h"

#include <cstring>

#include "quicktime/movie/raw_video.h"

namespace {

// Parsing and copying are split: the parser checks the header fields against the byte count and
// fills the layout only on success, and the copier relies on that layout with no bounds checks of
// its own. BmpToRawVideo therefore needs a kReady layout and the same bytes it was parsed from.
// Bitmaps of other kinds are turned away before the damage checks, so a caller can tell one meant
// for another decoder from a broken one. Header fields are put together byte by byte, which works
// at any alignment.
std::uint32_t Little32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t Little16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

BmpParse ParseUncompressed24BitBmp(const std::uint8_t* bytes, std::size_t size, BmpLayout& layout) {
    constexpr std::size_t kFileHeader = 14;
    // These 54 bytes cover every fixed offset read below.
    if (size < kFileHeader + 40 || bytes[0] != 'B' || bytes[1] != 'M') return BmpParse::kOtherKind;
    const std::uint32_t infoSize = Little32(bytes + 14);
    // The info header and its later versions; the older 12-byte core
    // header has 16-bit sizes and goes to the general decoder.
    if (infoSize < 40 || infoSize > 124) return BmpParse::kOtherKind;
    const auto width = static_cast<std::int32_t>(Little32(bytes + 18));
    const auto height = static_cast<std::int32_t>(Little32(bytes + 22));
    const std::uint16_t planes = Little16(bytes + 26);
    const std::uint16_t bitCount = Little16(bytes + 28);
    const std::uint32_t compression = Little32(bytes + 30);
    if (planes != 1 || bitCount != 24 || compression != 0) return BmpParse::kOtherKind;
    // The lower bound on the height also keeps its negation below from overflowing.
    if (width <= 0 || width > 32767 || height == 0 || height < -32767 || height > 32767)
        return BmpParse::kDamaged;
    const std::uint32_t pixelOffset = Little32(bytes + 10);
    if (pixelOffset < kFileHeader + infoSize) return BmpParse::kDamaged;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    // The last row needs only its pixels, not its padding.
    if (pixelOffset > size || (size - pixelOffset) / stride < rows - 1 ||
        size - pixelOffset - stride * (rows - 1) < static_cast<std::size_t>(width) * 3)
        return BmpParse::kDamaged;
    layout.width = width;
    layout.height = static_cast<int>(rows);
    layout.topDown = height < 0;
    layout.pixelOffset = pixelOffset;
    layout.rowStride = stride;
    return BmpParse::kReady;
}

void BmpToRawVideo(const std::uint8_t* bytes, const BmpLayout& layout, std::uint8_t* out) {
    const std::size_t outRow = RawVideoRowBytes(layout.width);
    const std::size_t pixels = static_cast<std::size_t>(layout.width);
    for (int y = 0; y < layout.height; ++y) {
        // Bottom-up bitmaps are read from their last stored row, so the output is top down either
        // way.
        const int sourceRow = layout.topDown ? y : layout.height - 1 - y;
        const std::uint8_t* in = bytes + layout.pixelOffset + layout.rowStride * sourceRow;
        std::uint8_t* row = out + outRow * static_cast<std::size_t>(y);
        for (std::size_t x = 0; x < pixels; ++x) {
            row[3 * x] = in[3 * x + 2];
            row[3 * x + 1] = in[3 * x + 1];
            row[3 * x + 2] = in[3 * x];
        }
        // Only an odd width leaves this one byte over.
        if (outRow > 3 * pixels) row[3 * pixels] = 0;
    }
}
