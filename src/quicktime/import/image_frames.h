// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quicktime/base/service_status.h"

// One image file as a 'raw ' 24-bit frame. Uncompressed 24-bit bitmaps
// (the clip conversion's frame files) are converted straight from their
// bytes; other images go through Qt's image readers. The buffers are the
// caller's so that a long sequence reuses them.
//
// -43 for a missing file, -2003 for a file no reader takes, -8969 for an
// image that cannot be decoded, -108 for a bitmap beyond kMaxImageFileBytes or
// an image beyond 32767 pixels a side.
struct ImageFrameBuffers {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> frame;  // the frame's bytes
    int width = 0;
    int height = 0;
};

inline constexpr std::size_t kMaxImageFileBytes = std::size_t{1} << 30;

[[nodiscard]] OSErr ReadImageFrame(const std::string& path, ImageFrameBuffers& buffers);
