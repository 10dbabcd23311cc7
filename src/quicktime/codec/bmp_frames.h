// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// The fast path for the frame bitmaps of a clip conversion (and any other
// uncompressed 24-bit Windows bitmap): parsed from its headers and turned
// into a 'raw ' 24-bit frame without a general image decoder.

struct BmpLayout {
    int width = 0;
    int height = 0;        // rows, always positive
    bool topDown = false;  // rows stored top first (negative height)
    std::size_t pixelOffset = 0;
    std::size_t rowStride = 0;  // 3 x width rounded up to a multiple of 4
};

enum class BmpParse {
    kOtherKind,  // not an uncompressed 24-bit bitmap: for the general decoder
    kDamaged,    // one whose sizes do not fit its bytes
    kReady,
};

// Reads the headers of a bitmap of `size` bytes: ready for an uncompressed
// (BI_RGB) 24-bit bitmap with one plane, a size up to 32767 x 32767, and all
// its rows inside the bytes.
BmpParse ParseUncompressed24BitBmp(const std::uint8_t* bytes, std::size_t size, BmpLayout& layout);

// Writes the bitmap's pixels as a 'raw ' 24-bit frame: R, G, B, rows top
// down, each row padded with a zero to an even byte count. `out` holds
// RawVideoFrameBytes(width, height) bytes.
void BmpToRawVideo(const std::uint8_t* bytes, const BmpLayout& layout, std::uint8_t* out);
