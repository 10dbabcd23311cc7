// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/byte_reader.h"

// Decodes big-endian values from a borrowed span, with Need as the gate each read passes before it
// touches data_ or moves pos_. The first failure sticks: Need then refuses everything, so values
// read as zero and the position stays put. Readers made by Sub share the bytes but not the failure
// state, so a caller that wants a child's fault to count must pass it on.
bool ByteReader::Need(std::size_t count) {
    if (failed_) return false;
    // pos_ never exceeds size_, so the subtraction cannot wrap, while pos_ + count could.
    if (count > size_ - pos_) {
        Fail("short read");
        return false;
    }
    return true;
}

void ByteReader::Fail(const char* what) {
    // Keeps the first reason and offset; later faults are mostly its consequences.
    if (failed_) return;
    failed_ = true;
    what_ = what;
    failOffset_ = base_ + pos_;
}

std::uint8_t ByteReader::U8() {
    if (!Need(1)) return 0;
    return data_[pos_++];
}

std::uint16_t ByteReader::U16() {
    if (!Need(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
}

std::uint32_t ByteReader::U24() {
    if (!Need(3)) return 0;
    std::uint32_t v = (std::uint32_t(data_[pos_]) << 16) | (std::uint32_t(data_[pos_ + 1]) << 8) |
                      data_[pos_ + 2];
    pos_ += 3;
    return v;
}

std::uint32_t ByteReader::U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = (std::uint32_t(data_[pos_]) << 24) | (std::uint32_t(data_[pos_ + 1]) << 16) |
                      (std::uint32_t(data_[pos_ + 2]) << 8) | data_[pos_ + 3];
    pos_ += 4;
    return v;
}

std::uint64_t ByteReader::U64() {
    // The high half needs its own statement, as C++ leaves the order of the operands of | open.
    std::uint64_t high = U32();
    return (high << 32) | U32();
}

void ByteReader::Skip(std::size_t count) {
    if (Need(count)) pos_ += count;
}

std::vector<std::uint8_t> ByteReader::Bytes(std::size_t count) {
    if (!Need(count)) return {};
    std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + count);
    pos_ += count;
    return out;
}

ByteReader ByteReader::Sub(std::size_t count) {
    if (!Need(count)) return ByteReader();
    ByteReader sub(data_ + pos_, count, base_ + pos_);
    pos_ += count;
    return sub;
}

bool ByteReader::Fits(std::uint64_t count, std::size_t itemSize, const char* what) {
    if (failed_) return false;
    // Dividing avoids the overflow of count * itemSize. With 100 bytes left and 12-byte items, 8
    // fit and 9 fail.
    if (itemSize > 0 && count > (size_ - pos_) / itemSize) {
        Fail(what);
        return false;
    }
    return true;
}
