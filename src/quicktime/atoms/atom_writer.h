// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quicktime/base/four_char_code.h"

// Builds atoms in memory, big-endian.
class AtomWriter {
  public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v);
    void U24(std::uint32_t v);
    void U32(std::uint32_t v);
    void U64(std::uint64_t v);
    void Code(FourCharCode v) { U32(v); }
    void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void Bytes(const std::vector<std::uint8_t>& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
    }
    void Bytes(const std::uint8_t* data, std::size_t size) {
        bytes_.insert(bytes_.end(), data, data + size);
    }
    // Overwrites a 32-bit value already written at `at`.
    void Patch32(std::size_t at, std::uint32_t v);
    void Patch16(std::size_t at, std::uint16_t v);

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Writes an atom header on entry and patches its size on exit, so the size
// is never kept by hand: the declared size is always the bytes written.
class AtomScope {
  public:
    AtomScope(AtomWriter& writer, FourCharCode type);
    ~AtomScope();
    AtomScope(const AtomScope&) = delete;
    AtomScope& operator=(const AtomScope&) = delete;

  private:
    AtomWriter& writer_;
    std::size_t start_;
};

// A full atom's version and 24-bit flags.
inline void WriteVersionFlags(AtomWriter& w, std::uint8_t version, std::uint32_t flags) {
    w.U8(version);
    w.U24(flags);
}
