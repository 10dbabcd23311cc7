#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/base/four_char_code.h"
#include "quicktime/atoms/byte_reader.h"

// The deepest nesting of atoms the reader follows; deeper is refused.
inline constexpr int kMaxAtomDepth = 16;

struct AtomHeader {
    FourCharCode type = 0;
    std::uint64_t offset = 0;      // of the header, in the file
    std::uint32_t headerSize = 8;  // 8, or 16 with a 64-bit size
    std::uint64_t size = 0;        // the whole atom, header included
};

// Reads the next child atom from `parent`: its header, and a reader over its
// payload, which `parent` skips. Size 0 runs to the end of the parent; size
// 1 is followed by a 64-bit size; a size below the header or beyond the
// bytes left fails `parent`. False at the end of the parent or on failure.
bool NextAtom(ByteReader& parent, AtomHeader& header, ByteReader& payload);

// The whole atom as it stands in the file (header and payload), for atoms
// kept unread; `payload` must not have been read from yet.
std::vector<std::uint8_t> AtomBytes(const AtomHeader& header, const ByteReader& payload);
