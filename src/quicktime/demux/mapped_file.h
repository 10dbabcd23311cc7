// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/unique_fd.h"
#include "quicktime/movie/data_source.h"

// A file's bytes mapped into memory, for readers that look at a few bytes
// here and there across a large file (the block headers of an hour of
// Matroska sound lie 4 KiB apart): each look costs no system call, and the
// bytes stepped over are never copied. The file is mapped read-only
// through a descriptor of its own, a window of some megabytes at a time, so
// that the pages a walk through the file has touched are let go as it moves
// on rather than all kept until the end.
//
// Another program may cut the file short while it is mapped; touching a
// page past its new end raises SIGBUS. Bytes are therefore only copied out
// of the mapping under a guard that turns that signal into a failed copy.
class MappedFile {
  public:
    // The file behind `source`, mapped whole; null where the source is no
    // file, the file's name now leads to another file or to one of another
    // size, or it cannot be mapped (the caller reads the source instead).
    static std::unique_ptr<MappedFile> Of(const DataSource& source);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::uint64_t size() const { return size_; }
    // Copies the `count` bytes at `offset` to `out`; false when they run
    // past the end, are no longer in the file or cannot be mapped.
    [[nodiscard]] bool Copy(std::uint64_t offset, void* out, std::size_t count);

  private:
    static constexpr std::uint64_t kWindow = 8 << 20;
    MappedFile(UniqueFd fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}
    bool MapAround(std::uint64_t offset, std::size_t count);
    UniqueFd fd_;
    std::uint64_t size_;
    const std::uint8_t* window_ = nullptr;  // the file's bytes from windowStart_, or null
    std::uint64_t windowStart_ = 0;         // a multiple of the page size
    std::uint64_t windowLength_ = 0;
};
