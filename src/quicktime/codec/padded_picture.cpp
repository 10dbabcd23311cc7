// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/codec/padded_picture.h"

#include <climits>
#include <cstdint>
#include <cstring>

extern "C" {
#include <libavutil/macros.h>
#include <libavutil/mem.h>
}

namespace {

// Builds pictures whose rows leave room past the last pixel, and tests whether an existing image
// leaves such room at a given position. A new picture's memory comes from av_malloc and belongs to
// the QImage, which hands it to FreePicture when its last copy goes away.
constexpr std::size_t kSlack = 64;
constexpr int kBytesPerPixel = 4;
constexpr std::uintptr_t kRowStartAlign = 16;

void FreePicture(void* data) { av_free(data); }

}  // namespace

QImage NewPaddedPicture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Checked before rounding, so neither the padded width nor the aligned stride can overflow an
    // int.
    if (width > (INT_MAX - kPaddedRowAlign) / kBytesPerPixel - kPaddedRowPixels) return {};
    const int padded = FFALIGN(width, kPaddedRowPixels);
    // Width 100 pads to 128 pixels, which is 512 bytes and already a multiple of 64.
    const int stride = FFALIGN(padded * kBytesPerPixel, kPaddedRowAlign);
    if (std::size_t(height) > (SIZE_MAX - kSlack) / std::size_t(stride)) return {};
    const std::size_t size = std::size_t(stride) * std::size_t(height) + kSlack;
    auto* data = static_cast<std::uint8_t*>(av_malloc(size));
    if (data == nullptr) return {};
    // The padding is never shown, but it is copied with the picture: it
    // holds no leftovers of other memory.
    const std::size_t used = std::size_t(width) * kBytesPerPixel;
    for (int y = 0; y < height; ++y)
        std::memset(data + std::size_t(y) * stride + used, 0, std::size_t(stride) - used);
    std::memset(data + std::size_t(stride) * height, 0, kSlack);
    QImage picture(data, width, height, stride, QImage::Format_RGB32, FreePicture, data);
    // A null QImage has not taken over the memory, so it is freed here.
    if (picture.isNull()) av_free(data);
    return picture;
}

bool HoldsPaddedPicture(const QImage& image, QPoint at, QSize size) {
    if (image.format() != QImage::Format_RGB32 || size.isEmpty()) return false;
    if (at.x() < 0 || at.y() < 0 || size.width() > image.width() - at.x() ||
        size.height() > image.height() - at.y())
        return false;
    const auto stride = static_cast<std::int64_t>(image.bytesPerLine());
    // Width 100 at x = 4 needs (4 + 128) * 4 = 528 bytes in a row.
    const std::int64_t rowBytes =
        (std::int64_t(at.x()) + FFALIGN(size.width(), kPaddedRowPixels)) * kBytesPerPixel;
    if (rowBytes > stride || stride % std::int64_t(kRowStartAlign) != 0) return false;
    // With the stride a multiple of 16, an aligned first row means every row is aligned, so the y
    // position does not matter.
    const auto first = reinterpret_cast<std::uintptr_t>(image.constBits()) +
                       std::uintptr_t(at.x()) * kBytesPerPixel;
    return first % kRowStartAlign == 0;
}
