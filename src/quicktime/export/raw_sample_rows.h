// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quicktime/base/service_status.h"
#include "quicktime/movie/movie_model.h"

// The pictures of a 'raw ' video media as 24-bit RGB rows, read straight
// from its samples: an encoder that codes RGB takes them with no picture
// made in between (24-bit samples are used where they lie, 32-bit ones
// lose their alpha byte in one pass).
class RawSampleRows {
  public:
    // Whether every description of `media` is 'raw ' at 24 or 32 bits and
    // `width` x `height`: then Read takes each of its samples.
    static bool Takes(const MediaObject& media, int width, int height);

    // Reads sample `index`; -8969 when it is too short for its picture (as
    // the decoder answers), the data source's error when it cannot be read.
    [[nodiscard]] OSErr Read(const MediaObject& media, std::size_t index);
    // The rows of the last sample read, width x 3 bytes each, stride() apart.
    const std::uint8_t* rows() const { return rows_; }
    int stride() const { return stride_; }

  private:
    std::vector<std::uint8_t> sample_;
    std::vector<std::uint8_t> rgb_;  // 32-bit samples' rows without alpha
    const std::uint8_t* rows_ = nullptr;
    int stride_ = 0;
};
