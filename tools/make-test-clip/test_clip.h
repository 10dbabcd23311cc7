// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Synthetic clips. The picture is a ramp of pixel values that scrolls from
// frame to frame, with a box of inverted colour that moves across it: every
// frame differs from the ones before it, and over enough frames every one of
// the 65536 pixel values appears.

struct TestClipSpec {
    std::uint16_t width = 160;
    std::uint16_t height = 120;
    std::uint32_t frames = 30;
    double frameRate = 15.0;
    // Data bytes per frame record; 0 means exactly the pixels (2 x w x h).
    // Larger values add further data after the pixels.
    std::uint32_t frameByteCount = 0;
    // Bytes removed from the end of the file, as when a copy was interrupted.
    std::uint64_t cutBytes = 0;
};

// The 16-bit pixel value at column x, row y of frame f (from 0).
std::uint16_t TestClipPixel(const TestClipSpec& spec, std::uint32_t x, std::uint32_t y,
                            std::uint32_t f);

// The clip's data bytes per frame record.
std::uint32_t TestClipFrameByteCount(const TestClipSpec& spec);

// The 512-byte header of the clip.
std::vector<std::uint8_t> TestClipHeader(const TestClipSpec& spec);

// The pixel bytes (big-endian, rows top down) of frame f.
std::vector<std::uint8_t> TestClipFramePixels(const TestClipSpec& spec, std::uint32_t f);

// Writes the clip; false with `problem` set when the file cannot be written.
bool WriteTestClip(const TestClipSpec& spec, const std::string& path, std::string& problem);

// The same frames as one raw stream of big-endian 5-6-5 pixels, frame after
// frame with nothing between: what `ffmpeg -f rawvideo -pix_fmt rgb565be`
// reads.
bool WriteTestClipRawStream(const TestClipSpec& spec, const std::string& path,
                            std::string& problem);
