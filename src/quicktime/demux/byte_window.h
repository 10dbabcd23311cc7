// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quicktime/demux/mapped_file.h"
#include "quicktime/movie/data_source.h"

// A data source's bytes read a piece at a time, for readers of element
// headers that move forward through a file: each request is served from the
// piece last read when it lies there, else a new piece is read from the
// request on. Where requests lie far apart (headers of large elements),
// only a little is read for each, not the bytes stepped over. A file that
// can be mapped is not read at all: each request copies just its bytes out
// of the mapping, however closely the headers lie.
class ByteWindow {
  public:
    // `mapping`: false where most of the bytes are wanted anyway (a reader
    // of whole frames), so the file's pages are read once, not also mapped.
    explicit ByteWindow(const DataSource& source, bool mapping = true)
        : source_(source),
          size_(source.Size()),
          mapped_(mapping ? MappedFile::Of(source) : nullptr) {}

    std::uint64_t size() const { return size_; }
    // The `count` bytes at `offset`, or null when they run past the end or
    // cannot be read. Valid until the next call.
    const std::uint8_t* At(std::uint64_t offset, std::size_t count);

  private:
    static constexpr std::size_t kPiece = 256 * 1024;
    static constexpr std::size_t kSmallPiece = 4 * 1024;
    // Requests further apart than this read small pieces.
    static constexpr std::uint64_t kFarApart = 64 * 1024;
    const DataSource& source_;
    std::uint64_t size_;
    std::uint64_t start_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t lastRequest_ = 0;
    std::unique_ptr<MappedFile> mapped_;  // null: the source is read
};
