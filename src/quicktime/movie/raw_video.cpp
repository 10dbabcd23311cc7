// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/raw_video.h"

#include <cstring>

namespace {
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, static_cast<std::uint16_t>(v >> 16));
    Put16(b, at + 2, static_cast<std::uint16_t>(v));
}
}  // namespace

SampleDescription MakeRawVideoDescription(int width, int height, int depth) {
    // The 86-byte visual sample entry: header, reserved, data reference
    // index, version/revision/vendor, qualities, size, resolution, data size,
    // frame count, compressor name (counted, 32 bytes), depth, colour table.
    std::vector<std::uint8_t> b(86, 0);
    Put32(b, 0, 86);
    Put32(b, 4, kRawVideoFormat);
    Put16(b, 14, 1);
    Put16(b, 32, static_cast<std::uint16_t>(width));
    Put16(b, 34, static_cast<std::uint16_t>(height));
    Put32(b, 36, 72u << 16);
    Put32(b, 40, 72u << 16);
    Put16(b, 48, 1);
    static const char kName[] = "None";
    b[50] = sizeof(kName) - 1;
    std::memcpy(&b[51], kName, sizeof(kName) - 1);
    Put16(b, 82, static_cast<std::uint16_t>(depth));
    Put16(b, 84, 0xFFFF);
    // Width, height and depth are read back from offsets 32, 34 and 82, so the fields match the
    // bytes.
    return SampleDescriptionFromBytes(std::move(b), true);
}

void RawVideo24To32(const std::uint8_t* in, int width, int height, std::uint8_t* out) {
    const std::size_t inRow = RawVideoRowBytes(width);
    const auto w = static_cast<std::size_t>(width);
    // Input steps by the padded row, output by whole pixels: width 3 reads 9 bytes, steps 10 and
    // writes 12.
    for (int y = 0; y < height; ++y, in += inRow)
        for (std::size_t x = 0; x < w; ++x, out += 4) {
            out[0] = 0xFF;
            out[1] = in[3 * x];
            out[2] = in[3 * x + 1];
            out[3] = in[3 * x + 2];
        }
}
