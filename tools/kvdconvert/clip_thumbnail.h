// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clip/clip_reader.h"

// A clip's first frame as a small picture, for file managers' thumbnails:
// read row by row (only the rows the picture samples), scaled down to fit a
// square of the asked size, never up.

// The size a thumbnail may be asked for, in pixels a side.
inline constexpr std::uint32_t kSmallestThumbnail = 1;
inline constexpr std::uint32_t kLargestThumbnail = 1024;  // the largest size file managers ask for
inline constexpr std::uint32_t kDefaultThumbnail = 128;

struct Thumbnail {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;  // rows top down, 3 bytes a pixel (red, green, blue)
};

// The picture's size for a frame of `width` x `height` within `size` x
// `size`: the frame's own when it fits, else scaled keeping its shape, at
// least one pixel a side.
void FitThumbnail(std::uint32_t width, std::uint32_t height, std::uint32_t size,
                  std::uint32_t& fitWidth, std::uint32_t& fitHeight);

// Draws the first frame of an opened clip; false with `problem` when the
// clip holds no whole frame or a read fails. Each pixel is the average of
// up to 4 x 4 samples of the part of the frame it covers, the channels
// widened from 5-6-5 as the frame bitmaps widen them.
[[nodiscard]] bool DrawClipThumbnail(const OpenedClip& clip, std::uint32_t size,
                                     Thumbnail& thumbnail, std::string& problem);

// kvdconvert --thumbnail [-s SIZE] CLIP.kvd IMAGE.png: writes the PNG (under
// a temporary name beside it, renamed when complete). 0 done, 1 refused, 2
// the words not understood.
int WriteClipThumbnail(const std::vector<std::string>& args);
