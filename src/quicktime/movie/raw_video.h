#pragma once

#include <cstddef>
#include <cstdint>

#include "quicktime/movie/sample_table.h"

// Uncompressed 24-bit video ('raw ', depth 24): R, G, B per pixel, rows top
// down, each row padded to an even number of bytes. FFmpeg 5.1 decodes rows
// wrongly when width % 4 == 3 and GStreamer when width % 4 is 2 or 3; every
// reader agrees when width % 4 == 0.
inline constexpr FourCharCode kRawVideoFormat = FOUR_CC("raw ");

// Bytes of one row of a 'raw ' 24-bit frame: 3 × width, rounded up to even.
inline constexpr std::size_t RawVideoRowBytes(int width) {
    return (static_cast<std::size_t>(width) * 3 + 1) & ~std::size_t(1);
}
// Bytes of a whole frame.
inline constexpr std::size_t RawVideoFrameBytes(int width, int height) {
    return RawVideoRowBytes(width) * static_cast<std::size_t>(height);
}

// The sample description of 'raw ' 24-bit frames of that size: 72 dpi,
// one frame per sample, compressor name "None", depth 24, no colour table.
SampleDescription MakeRawVideoDescription(int width, int height);
