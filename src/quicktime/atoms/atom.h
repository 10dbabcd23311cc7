// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/atoms/byte_reader.h"
#include "quicktime/base/four_char_code.h"

// The deepest nesting of atoms the reader follows; deeper is refused.
inline constexpr int kMaxAtomDepth = 16;

struct AtomHeader {
    FourCharCode type = 0;
    std::uint64_t offset = 0;      // of the header, in the file
    std::uint32_t headerSize = 8;  // 8, or 16 with a 64-bit size
    std::uint64_t size = 0;        // the whole atom, header included
    // It claimed more than its parent holds and was taken as running to
    // the parent's end (NextAtomWithin); `size` is then what it holds.
    bool cutOff = false;
};

// How an atom header stands against the bytes from its start to the end
// of its parent.
enum class AtomHeaderCheck {
    whole,   // the atom fits
    cutOff,  // it claims more bytes than there are
    bad,     // a size below its header, or a 64-bit size cut short
};

// Reads the header in the first `n` bytes of `head` (8, or 16 for a 64-bit
// size), which sits at file offset `offset` with `available` bytes up to the
// end of its parent. Size 0 runs to that end; size 1 is followed by a
// 64-bit size.
AtomHeaderCheck ParseAtomHeader(const std::uint8_t* head, std::size_t n, std::uint64_t offset,
                                std::uint64_t available, AtomHeader& header);

// Reads the next child atom from `parent`: its header, and a reader over its
// payload, which `parent` skips. Size 0 runs to the end of the parent; size
// 1 is followed by a 64-bit size; a size below the header or beyond the
// bytes left fails `parent`. False at the end of the parent or on failure.
bool NextAtom(ByteReader& parent, AtomHeader& header, ByteReader& payload);

// As NextAtom, but a child claiming more bytes than its parent has left is
// taken as running to the parent's end and marked cut off, as other readers
// take it: a damaged size of a parent's last child loses nothing.
bool NextAtomWithin(ByteReader& parent, AtomHeader& header, ByteReader& payload);

// The whole atom as it stands in the file (header and payload), for atoms
// kept unread; `payload` must not have been read from yet. The size field
// of a cut-off atom, or of one of size 0, says what it holds.
std::vector<std::uint8_t> AtomBytes(const AtomHeader& header, const ByteReader& payload);
