// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

#include "quicktime/base/service_status.h"

// 'raw ' video, the engine's own codec, both ways: a decoded picture into
// the bytes of a 24-bit sample, and a sample of depth 16, 24 or 32 into a
// picture for drawing.

// A picture as a 'raw ' 24-bit frame (R, G, B, rows top down, each padded to
// an even byte count) into `out`, which holds RawVideoFrameBytes bytes.
// Transparent pixels are taken over black.
void ImageToRawVideo(const QImage& image, std::uint8_t* out);

// A sample of a 'raw ' description of `depth` (16: x-5-5-5 big-endian,
// 24: R G B, 32: A R G B) into an RGB32 picture of width x height. 24-bit
// rows are taken as padded to an even count unless the sample holds
// exactly unpadded rows. -8969 when the sample is too short for the
// picture, -8961 for another depth.
[[nodiscard]] OSErr RawVideoToImage(const std::uint8_t* data, std::size_t size, int width,
                                    int height, int depth, QImage& image);
