// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "quicktime/atoms/atom.h"

// The walk over a file's top-level atoms, shared by everything that reads,
// recognises or updates movie files, so that they agree on which files are
// well formed.
//
// The one rule for a file that ends early: its last atom may claim more
// bytes than the file holds (a recording cut short leaves its media data so);
// it is taken as running to the end of the file and marked cut off. Any
// other atom running past the end, or a size below its header, ends the walk
// with an error. Fewer than 8 bytes after the last atom are stray bytes,
// not an atom.

struct TopLevelAtom {
    AtomHeader header;      // header.size as the file claims it
    std::uint64_t end = 0;  // where its bytes end: the file's end when cut off
    bool cutOff = false;

    std::uint64_t payloadOffset() const { return header.offset + header.headerSize; }
    std::uint64_t payloadSize() const { return end - payloadOffset(); }
};

class TopLevelAtoms {
  public:
    // Reads exactly `size` bytes at `offset`; false when it cannot.
    using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t size)>;

    TopLevelAtoms(ReadAt read, std::uint64_t fileSize);

    // The next atom; false after the last one, or on error (ok() false).
    bool Next(TopLevelAtom& atom);

    bool ok() const { return problem_ == nullptr; }
    // Why the walk stopped early, and where; readFailed() when a read did.
    const char* problem() const { return problem_; }
    std::uint64_t problemOffset() const { return problemOffset_; }
    bool readFailed() const { return readFailed_; }
    // Where the atoms end (the last one's end); stray bytes may follow.
    std::uint64_t end() const { return at_; }

  private:
    ReadAt read_;
    std::uint64_t fileSize_;
    std::uint64_t at_ = 0;
    const char* problem_ = nullptr;
    std::uint64_t problemOffset_ = 0;
    bool readFailed_ = false;
};
