// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/codec/raw_frames.h"

#include <QPainter>

#include <cstring>

#include "quicktime/movie/raw_video.h"

// Converts between QImage pictures and packed sample rows, one row at a time, since the two sides
// may pad their rows differently. On the way out, a picture with an alpha channel is first painted
// over black, then everything goes through RGB888, whose byte order matches the sample's. On the
// way in, the depth fixes the row length, the sample size is checked against it, and only then is
// a picture allocated and filled.
void ImageToRawVideo(const QImage& image, std::uint8_t* out) {
    QImage rgb = image;
    if (rgb.hasAlphaChannel()) {
        QImage flattened(rgb.size(), QImage::Format_RGB32);
        flattened.fill(Qt::black);
        QPainter(&flattened).drawImage(0, 0, rgb);
        rgb = flattened;
    }
    rgb = rgb.convertToFormat(QImage::Format_RGB888);
    const std::size_t rowBytes = RawVideoRowBytes(rgb.width());
    const std::size_t pixelBytes = static_cast<std::size_t>(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y) {
        std::uint8_t* row = out + rowBytes * static_cast<std::size_t>(y);
        std::memcpy(row, rgb.constScanLine(y), pixelBytes);
        if (rowBytes > pixelBytes) row[pixelBytes] = 0;
    }
}

OSErr RawVideoToImage(const std::uint8_t* data, std::size_t size, int width, int height, int depth,
                      QImage& image) {
    if (width <= 0 || height <= 0) return codecBadDataErr;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    std::size_t rowBytes = 0;
    switch (depth) {
        case 16:
            rowBytes = 2 * w;
            break;
        case 24:
            // Width 5 and height 2 make 30 bytes unpadded, read as rows of 15; any other size is
            // read as rows of 16.
            rowBytes = size == 3 * w * h ? 3 * w : RawVideoRowBytes(width);
            break;
        case 32:
            rowBytes = 4 * w;
            break;
        default:
            return noCodecErr;
    }
    // Dividing avoids overflow in rowBytes * h; surplus bytes after the last row are ignored.
    if (data == nullptr || size / rowBytes < h) return codecBadDataErr;
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull()) return memFullErr;
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* in = data + rowBytes * y;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(static_cast<int>(y)));
        switch (depth) {
            case 16:
                for (std::size_t x = 0; x < w; ++x) {
                    const unsigned v = (in[2 * x] << 8) | in[2 * x + 1];
                    const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                    // Repeating the top bits in the low ones spreads 0 to 31 over the full 0 to
                    // 255: 31 becomes 255 and 16 becomes 132.
                    out[x] = qRgb(int((r << 3) | (r >> 2)), int((g << 3) | (g >> 2)),
                                  int((b << 3) | (b >> 2)));
                }
                break;
            case 24:
                for (std::size_t x = 0; x < w; ++x)
                    out[x] = qRgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                break;
            case 32:
                for (std::size_t x = 0; x < w; ++x)
                    out[x] = qRgb(in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]);
                break;
        }
    }
    // The caller's image is replaced only here, so on an error it keeps its old content.
    image = std::move(picture);
    return noErr;
}
