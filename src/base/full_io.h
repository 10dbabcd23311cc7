// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// Whole transfers on a descriptor: each call moves all the bytes asked for,
// going on after short transfers and after a signal (EINTR), and stops only
// at the end of the file (reads) or at a failure.

struct IoResult {
    std::size_t count = 0;  // bytes moved
    int error = 0;          // errno of the failure that stopped the transfer; 0 when none

    // True when all of `size` bytes were moved.
    bool Complete(std::size_t size) const { return error == 0 && count == size; }
};

// Reads up to `size` bytes at the descriptor's offset. A count below `size`
// with no error means the file ended.
[[nodiscard]] IoResult ReadFully(int fd, void* out, std::size_t size);

// Writes all of `size` bytes at the descriptor's offset. A write that
// reports nothing written ends with ENOSPC (no room) rather than trying
// forever.
[[nodiscard]] IoResult WriteFully(int fd, const void* data, std::size_t size);

// The same at a given offset (pread, pwrite), leaving the descriptor's offset
// alone; an offset past what the system can address ends with EOVERFLOW.
[[nodiscard]] IoResult ReadFullyAt(int fd, std::uint64_t offset, void* out, std::size_t size);
[[nodiscard]] IoResult WriteFullyAt(int fd, std::uint64_t offset, const void* data,
                                    std::size_t size);
