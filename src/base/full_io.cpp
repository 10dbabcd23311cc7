// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/full_io.h"

#include <unistd.h>

#include <cerrno>
#include <limits>

namespace {

// Moves bytes with `step(pointer, count, done)` until all moved, the step
// reports nothing (end of file), or a failure other than EINTR.
template <typename Byte, typename Step>
IoResult Transfer(Byte* bytes, std::size_t size, bool zeroIsEnd, Step step) {
    IoResult result;
    while (result.count < size) {
        // Each pass asks only for what is left: with 4096 of 10000 bytes moved, the step gets the
        // pointer advanced by 4096, a count of 5904 and `done` = 4096. A size of 0 makes no system
        // call and succeeds.
        const ssize_t moved = step(bytes + result.count, size - result.count, result.count);
        if (moved < 0) {
            if (errno == EINTR) continue;
            // The count keeps what was moved before the failure, so an error can come with a count
            // above 0.
            result.error = errno;
            break;
        }
        if (moved == 0) {
            // For a read this is the end of the file and no error, so the caller learns of it from
            // the short count alone.
            if (!zeroIsEnd) result.error = ENOSPC;
            break;
        }
        result.count += static_cast<std::size_t>(moved);
    }
    return result;
}

bool Addressable(std::uint64_t offset, std::size_t size) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    // Subtracting instead of adding keeps the test from wrapping, and the first half must hold
    // before `kMax - offset` means anything. At offset kMax only a size of 0 passes.
    return offset <= kMax && size <= kMax - offset;
}

}  // namespace

IoResult ReadFully(int fd, void* out, std::size_t size) {
    return Transfer(
        static_cast<unsigned char*>(out), size, true,
        [fd](unsigned char* p, std::size_t n, std::size_t) { return ::read(fd, p, n); });
}

IoResult WriteFully(int fd, const void* data, std::size_t size) {
    return Transfer(
        static_cast<const unsigned char*>(data), size, false,
        [fd](const unsigned char* p, std::size_t n, std::size_t) { return ::write(fd, p, n); });
}

IoResult ReadFullyAt(int fd, std::uint64_t offset, void* out, std::size_t size) {
    // The whole range is checked before the first byte moves, so a refused call transfers nothing
    // and the cast of `offset + done` below stays in range.
    if (!Addressable(offset, size)) return {0, EOVERFLOW};
    return Transfer(static_cast<unsigned char*>(out), size, true,
                    [fd, offset](unsigned char* p, std::size_t n, std::size_t done) {
                        return ::pread(fd, p, n, static_cast<off_t>(offset + done));
                    });
}

IoResult WriteFullyAt(int fd, std::uint64_t offset, const void* data, std::size_t size) {
    if (!Addressable(offset, size)) return {0, EOVERFLOW};
    return Transfer(static_cast<const unsigned char*>(data), size, false,
                    [fd, offset](const unsigned char* p, std::size_t n, std::size_t done) {
                        // pwrite leaves the descriptor's offset where it was, so each step must
                        // work out its own position from `done`.
                        return ::pwrite(fd, p, n, static_cast<off_t>(offset + done));
                    });
}
