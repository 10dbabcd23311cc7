// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quicktime/base/four_char_code.h"

// Reads big-endian values from a span of outside bytes that knows how many
// remain. A read past the end does not happen: the reader fails, remembers
// the absolute file offset of the fault and a short reason, and every later
// read gives zeros, so a parser checks ok() once at the end of a block.
class ByteReader {
  public:
    ByteReader() = default;
    // `fileOffset` is where data[0] sits in the file, for error offsets.
    ByteReader(const std::uint8_t* data, std::size_t size, std::uint64_t fileOffset)
        : data_(data), size_(size), base_(fileOffset) {}

    std::size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
    std::size_t position() const { return pos_; }
    std::uint64_t fileOffset() const { return base_ + pos_; }
    bool ok() const { return !failed_; }
    bool atEnd() const { return failed_ || pos_ == size_; }
    const std::uint8_t* current() const { return data_ + pos_; }

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U24();
    std::uint32_t U32();
    std::uint64_t U64();
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t S32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t S64() { return static_cast<std::int64_t>(U64()); }
    FourCharCode Code() { return U32(); }
    void Skip(std::size_t count);
    std::vector<std::uint8_t> Bytes(std::size_t count);
    // A reader over the next `count` bytes, which this one skips.
    ByteReader Sub(std::size_t count);

    // True when `count` items of `itemSize` bytes fit in what remains; fails
    // the reader otherwise. Checked before a table is allocated.
    bool Fits(std::uint64_t count, std::size_t itemSize, const char* what);

    // Marks the reader failed at the current offset.
    void Fail(const char* what);
    const char* failure() const { return what_; }
    std::uint64_t failureOffset() const { return failOffset_; }

  private:
    bool Need(std::size_t count);

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::uint64_t base_ = 0;
    bool failed_ = false;
    const char* what_ = "";
    std::uint64_t failOffset_ = 0;
};
