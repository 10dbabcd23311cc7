// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "quicktime/movie/sample_table.h"

// Uncompressed video ('raw '). Depth 24: R, G, B per pixel, rows top down,
// each row padded to an even number of bytes. FFmpeg 5.1 decodes such rows
// wrongly when width % 4 == 3 and GStreamer when width % 4 is 2 or 3; every
// reader agrees when width % 4 == 0. Depth 32: A, R, G, B per pixel with no
// padding, which every reader decodes alike at any width.
inline constexpr FourCharCode kRawVideoFormat = FOUR_CC("raw ");

// Bytes of one row of a 'raw ' 24-bit frame: 3 × width, rounded up to even.
inline constexpr std::size_t RawVideoRowBytes(int width) {
    return (static_cast<std::size_t>(width) * 3 + 1) & ~std::size_t(1);
}
// Bytes of a whole frame.
inline constexpr std::size_t RawVideoFrameBytes(int width, int height) {
    return RawVideoRowBytes(width) * static_cast<std::size_t>(height);
}

// The depth at which the engine stores frames of this width: 24 when the
// width is a multiple of 4, where every reader agrees on 24-bit rows; 32
// (opaque alpha) otherwise.
inline constexpr int RawVideoStorageDepth(int width) { return width % 4 == 0 ? 24 : 32; }

// Bytes of a row and of a frame at depth 24 or 32.
inline constexpr std::size_t RawVideoRowBytesAtDepth(int width, int depth) {
    return depth == 32 ? static_cast<std::size_t>(width) * 4 : RawVideoRowBytes(width);
}
inline constexpr std::size_t RawVideoFrameBytesAtDepth(int width, int height, int depth) {
    return RawVideoRowBytesAtDepth(width, depth) * static_cast<std::size_t>(height);
}

// A 24-bit frame of width x height as a 32-bit one, alpha 255, into `out`
// (RawVideoFrameBytesAtDepth(width, height, 32) bytes).
void RawVideo24To32(const std::uint8_t* in, int width, int height, std::uint8_t* out);

// The sample description of 'raw ' frames of that size and depth (24 or
// 32): 72 dpi, one frame per sample, compressor name "None", no colour
// table.
SampleDescription MakeRawVideoDescription(int width, int height, int depth = 24);
