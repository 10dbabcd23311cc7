// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

// Owns one file descriptor and closes it when it goes.
//
// Closing never retries: on Linux the descriptor is released even when close
// answers EINTR, and closing the same number again could close a descriptor
// another thread has opened meanwhile. EINTR is therefore taken as closed
// (as the C library of Android does); a caller who must know that written
// bytes reached the disk calls fsync before closing.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) noexcept : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

    // Gives the descriptor up without closing it.
    [[nodiscard]] int release() noexcept { return std::exchange(fd_, -1); }

    // Closes the descriptor held (ignoring any error) and holds `fd` instead.
    void reset(int fd = -1) noexcept { (void)CloseDescriptor(std::exchange(fd_, fd)); }

    // Closes now and answers 0, or the errno close reported (a write that did
    // not reach the file, on a network file system). Nothing is held after.
    [[nodiscard]] int close() noexcept { return CloseDescriptor(release()); }

    // Closes `fd` once (nothing when it is negative): 0 or close's errno,
    // EINTR counted as closed.
    static int CloseDescriptor(int fd) noexcept {
        if (fd < 0 || ::close(fd) == 0 || errno == EINTR) return 0;
        return errno;
    }

  private:
    int fd_;
};
