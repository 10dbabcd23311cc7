// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

#include "quicktime/base/service_status.h"

// QuickTime image files ('qtif'): top-level atoms 'idsc', an image
// description laid out as a video sample description (codec, width,
// height, depth, extensions), and 'idat', the compressed picture. The
// picture is decoded by the engine's codecs: 'raw ' by its own, every other
// codec through libavcodec.

// Files larger than this are refused rather than read.
inline constexpr std::uint64_t kLargestQuickTimeImage = std::uint64_t{256} << 20;

// Whether the file begins like a QuickTime image: a whole 'idsc' or 'idat'
// atom first.
bool IsQuickTimeImageFile(const std::string& path);

// The picture's size from its image description; -8969 for a file that is
// not a well-formed QuickTime image.
[[nodiscard]] OSErr ReadQuickTimeImageSize(const std::string& path, QSize& size);
// The decoded picture; -8969 for damaged data, -8961 for a codec the engine
// does not decode.
[[nodiscard]] OSErr ReadQuickTimeImage(const std::string& path, QImage& image);

// The bytes of a QuickTime image file (for writing one: tests, exporters).
std::vector<std::uint8_t> MakeQuickTimeImage(const std::vector<std::uint8_t>& imageDescription,
                                             const std::vector<std::uint8_t>& data);
