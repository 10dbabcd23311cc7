// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/byte_window.h"

#include <algorithm>

// Serves each request from the mapping or the buffered piece, refilling the latter from the
// requested offset on a miss.
const std::uint8_t* ByteWindow::At(std::uint64_t offset, std::size_t count) {
    // Subtracting, not adding, keeps a huge count from wrapping past the check.
    if (offset > size_ || count > size_ - offset) return nullptr;
    if (mapped_) {
        bytes_.resize(std::max<std::size_t>(count, 1));  // never null, even for no bytes
        return mapped_->Copy(offset, bytes_.data(), count) ? bytes_.data() : nullptr;
    }
    // Measured from the previous request, not the piece; a step backwards counts as near.
    const bool farApart = offset > lastRequest_ && offset - lastRequest_ > kFarApart;
    lastRequest_ = offset;
    if (offset >= start_ && offset - start_ + count <= bytes_.size())
        return bytes_.data() + (offset - start_);
    const std::uint64_t piece =
        std::min<std::uint64_t>(size_ - offset, std::max(count, farApart ? kSmallPiece : kPiece));
    bytes_.resize(static_cast<std::size_t>(piece));
    start_ = offset;
    if (source_.Read(offset, bytes_.data(), bytes_.size()) != noErr) {
        // Emptied so that later requests cannot take a failed read's leftovers for data.
        bytes_.clear();
        return nullptr;
    }
    return bytes_.data();
}
