// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" {
#include <libavutil/pixfmt.h>
}

// A picture's rows as libswscale may read them: its vector paths read whole
// vectors, past the last pixel of a row and past the last row. Each row is
// copied into a stride rounded up as FFmpeg rounds its own pictures', the
// row's last pixel repeated into the padding, and the buffer ends with a
// vector's slack; nothing read is left uninitialised. The buffer is kept
// between pictures of one size.
class PaddedSourcePicture {
  public:
    // Copies `picture` (32-bit RGB as the decoders give it, 24-bit RGB, or
    // any other format converted to 32-bit RGB first). False when memory
    // runs out.
    [[nodiscard]] bool Take(const QImage& picture);

    const std::uint8_t* data() const { return buffer_.get(); }
    int stride() const { return stride_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The layout of the rows for libswscale.
    AVPixelFormat format() const { return format_; }

  private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> buffer_;
    std::size_t capacity_ = 0;
    int stride_ = 0, width_ = 0, height_ = 0;
    AVPixelFormat format_ = AV_PIX_FMT_NONE;
};
