// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>

#include <filesystem>
#include <optional>
#include <vector>

// A movie's pictures as ffmpeg decodes them, to tell which of them the
// program shows: in a window's port, or on a screenshot.

// The movie's video frames, `width` × `height` in 24-bit RGB, decoded
// through the scratch file `raw`.
std::vector<QImage> DecodedPictures(const std::filesystem::path& movie,
                                    const std::filesystem::path& raw, int width, int height);

// The index of the picture nearest to what `image` shows with its top left
// corner at `at` (the least sum of differences); -1 when there is none.
int NearestPicture(const QImage& image, QPoint at, const std::vector<QImage>& pictures);

// Where `picture` appears in `image`, pixel for pixel.
std::optional<QPoint> FindPicture(const QImage& image, const QImage& picture);
// Where it appears with each channel of every third pixel in both directions
// within `tolerance`: a lossy codec's picture, or a clip's 5-6-5 pixels.
std::optional<QPoint> FindPictureNear(const QImage& image, const QImage& picture, int tolerance);
