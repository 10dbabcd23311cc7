// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

// 32-bit RGB pictures that libswscale can convert into in place.
//
// libswscale's vector paths write whole vectors: past the last pixel of a
// row, and when a row has no room for that they leave its last pixels
// unconverted. A padded picture's rows hold the width rounded up to
// kPaddedRowPixels and are kPaddedRowAlign-byte aligned, as FFmpeg pads its
// own pictures, and its memory has a vector's slack past the last row.
inline constexpr int kPaddedRowPixels = 32;
inline constexpr int kPaddedRowAlign = 64;

// A QImage::Format_RGB32 picture of the size so padded (its padding zero);
// null when it cannot be had.
QImage NewPaddedPicture(int width, int height);

// Whether a picture of `size` can be converted straight into `image` with
// its top left at `at`: an RGB32 image that holds the picture, with every
// row holding the padded width from `at` and starting on a 16-byte
// boundary (the converter's vector paths then run as on a picture of its
// own).
bool HoldsPaddedPicture(const QImage& image, QPoint at, QSize size);
