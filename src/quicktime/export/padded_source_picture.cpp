// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/padded_source_picture.h"

#include <climits>
#include <cstring>

extern "C" {
#include <libavutil/macros.h>
#include <libavutil/mem.h>
}

namespace {

// As the decoders pad their pictures: a width rounded up to kRowPixels,
// rows aligned to kRowAlign, kSlack bytes past the last row.
constexpr int kRowPixels = 32;
constexpr int kRowAlign = 64;
constexpr std::size_t kSlack = 64;

}  // namespace

void PaddedSourcePicture::Free::operator()(std::uint8_t* p) const { av_free(p); }

bool PaddedSourcePicture::Take(const QImage& picture) {
    QImage converted;
    const QImage* source = &picture;
    int bytesPerPixel = 4;
    switch (picture.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
            // 0xAARRGGBB in native order; the alpha is not encoded.
            format_ = AV_PIX_FMT_0RGB32;
            break;
        case QImage::Format_RGB888:
            format_ = AV_PIX_FMT_RGB24;
            bytesPerPixel = 3;
            break;
        default:
            converted = picture.convertToFormat(QImage::Format_RGB32);
            if (converted.isNull()) return false;
            source = &converted;
            format_ = AV_PIX_FMT_0RGB32;
            break;
    }
    const int width = source->width(), height = source->height();
    if (width <= 0 || height <= 0) return false;
    const int padded = FFALIGN(width, kRowPixels);
    if (padded > (INT_MAX - kRowAlign) / bytesPerPixel) return false;
    const int stride = FFALIGN(padded * bytesPerPixel, kRowAlign);
    if (std::size_t(height) > (SIZE_MAX - kSlack) / std::size_t(stride)) return false;
    const std::size_t size = std::size_t(stride) * std::size_t(height) + kSlack;
    if (size > capacity_) {
        buffer_.reset(static_cast<std::uint8_t*>(av_malloc(size)));
        capacity_ = buffer_ ? size : 0;
        if (!buffer_) return false;
    }
    const std::size_t used = std::size_t(width) * bytesPerPixel;
    std::uint8_t* out = buffer_.get();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out + std::size_t(y) * stride;
        std::memcpy(row, source->constScanLine(y), used);
        const std::uint8_t* last = row + used - bytesPerPixel;
        for (std::size_t at = used; at + bytesPerPixel <= std::size_t(stride); at += bytesPerPixel)
            std::memcpy(row + at, last, bytesPerPixel);
        // A 24-bit row's stride need not be a whole number of pixels.
        const std::size_t tail = (std::size_t(stride) - used) % bytesPerPixel;
        if (tail) std::memset(row + stride - tail, 0, tail);
    }
    std::memset(out + std::size_t(stride) * height, 0, kSlack);
    stride_ = stride;
    width_ = width;
    height_ = height;
    return true;
}
