// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/atom_writer.h"

void AtomWriter::U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v >> 8));
    U8(static_cast<std::uint8_t>(v));
}

void AtomWriter::U24(std::uint32_t v) {
    U8(static_cast<std::uint8_t>(v >> 16));
    U16(static_cast<std::uint16_t>(v));
}

void AtomWriter::U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v >> 16));
    U16(static_cast<std::uint16_t>(v));
}

void AtomWriter::U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v >> 32));
    U32(static_cast<std::uint32_t>(v));
}

void AtomWriter::Patch32(std::size_t at, std::uint32_t v) {
    bytes_[at] = static_cast<std::uint8_t>(v >> 24);
    bytes_[at + 1] = static_cast<std::uint8_t>(v >> 16);
    bytes_[at + 2] = static_cast<std::uint8_t>(v >> 8);
    bytes_[at + 3] = static_cast<std::uint8_t>(v);
}

AtomScope::AtomScope(AtomWriter& writer, FourCharCode type)
    : writer_(writer), start_(writer.size()) {
    writer_.U32(0);
    writer_.Code(type);
}

AtomScope::~AtomScope() {
    // Atoms inside a movie atom stay far below 4 GiB; the media data atom,
    // which may not, is written by the file writer with its own header.
    writer_.Patch32(start_, static_cast<std::uint32_t>(writer_.size() - start_));
}

void AtomWriter::Patch16(std::size_t at, std::uint16_t v) {
    bytes_[at] = static_cast<std::uint8_t>(v >> 8);
    bytes_[at + 1] = static_cast<std::uint8_t>(v);
}
