// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>

#include <cstdint>
#include <functional>
#include <vector>

#include "quicktime/movie/movie_types.h"

// An uncompressed ('raw ', 24-bit) movie made in memory, one video track of
// `frames` frames of `frameDuration` units each in a 600 scale, frame i
// painted pixel by pixel by `pixel(i, x, y)`. Null when the engine refuses a
// step. For the controller's tests and its bench.
Movie MakeRawVideoMovie(int width, int height, int frames, TimeValue frameDuration,
                        const std::function<QRgb(int frame, int x, int y)>& pixel);

// A 'raw ' movie of the given depth whose samples are `samples` as they are
// given (rows padded or not, cut short or not), one unit of the media's
// 15-unit scale each, in a movie of `movieScale`.
Movie MakeRawMovieOfSamples(const std::vector<std::vector<std::uint8_t>>& samples, int width,
                            int height, int depth, TimeScale movieScale);
