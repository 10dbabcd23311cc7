// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/atom.h"

#include <algorithm>

// Walks the atoms packed in a parent's bytes and can copy one out as a block that stands alone.
// The header parser only classifies what it sees, as bad, cut off or whole; the shared step behind
// both iterators turns that into a failure on the parent or a shortened atom, then moves the
// parent past it. A cut-off result still carries the declared size, which that step replaces.
AtomHeaderCheck ParseAtomHeader(const std::uint8_t* head, std::size_t n, std::uint64_t offset,
                                std::uint64_t available, AtomHeader& header) {
    header = AtomHeader{};
    header.offset = offset;
    if (n < 8) return AtomHeaderCheck::bad;
    ByteReader r(head, n, offset);
    std::uint64_t size = r.U32();
    header.type = r.Code();
    if (size == 1) {
        if (n < 16 || available < 16) return AtomHeaderCheck::bad;
        size = r.U64();
        header.headerSize = 16;
    } else if (size == 0) {
        size = available;
    }
    header.size = size;
    if (size < header.headerSize) return AtomHeaderCheck::bad;
    return size > available ? AtomHeaderCheck::cutOff : AtomHeaderCheck::whole;
}

namespace {

// False without a failure on `parent` means the end was reached; with one, the bytes were damaged.
// Callers tell them apart by the parent's state.
bool Next(ByteReader& parent, AtomHeader& header, ByteReader& payload, bool takeCutOff) {
    if (parent.atEnd()) return false;
    const std::size_t left = parent.remaining();
    if (left < 8) {
        parent.Fail("atom header cut short");
        return false;
    }
    // Up to 16 bytes are offered so that a 64-bit size can be read; the parent does not advance
    // until the header is accepted.
    const std::size_t n = std::min<std::size_t>(left, 16);
    switch (ParseAtomHeader(parent.current(), n, parent.fileOffset(), left, header)) {
        case AtomHeaderCheck::bad:
            parent.Fail("atom size below its header");
            return false;
        case AtomHeaderCheck::cutOff:
            if (!takeCutOff) {
                parent.Fail("atom size beyond its parent");
                return false;
            }
            // With 100 bytes left and a declared size of 500, the atom becomes 100 bytes, 92 of
            // them payload after an 8-byte header.
            header.size = left;
            header.cutOff = true;
            break;
        case AtomHeaderCheck::whole:
            break;
    }
    parent.Skip(header.headerSize);
    payload = parent.Sub(static_cast<std::size_t>(header.size - header.headerSize));
    return parent.ok();
}

}  // namespace

bool NextAtom(ByteReader& parent, AtomHeader& header, ByteReader& payload) {
    return Next(parent, header, payload, false);
}

bool NextAtomWithin(ByteReader& parent, AtomHeader& header, ByteReader& payload) {
    return Next(parent, header, payload, true);
}

std::vector<std::uint8_t> AtomBytes(const AtomHeader& header, const ByteReader& payload) {
    // Steps back from the payload to the header, so `payload` must be unread and still lie
    // directly behind its header in memory.
    const std::uint8_t* start = payload.current() - header.headerSize;
    std::vector<std::uint8_t> bytes(start, start + header.headerSize + payload.remaining());
    // Size 0 ("to the end of the parent") holds only where the atom stood:
    // kept, it says its size, as a cut-off atom does.
    const bool toTheEnd =
        header.headerSize == 8 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
    if (header.cutOff || toTheEnd) {
        // The size field: 32 bits, or 64 after the type when it is 1.
        const std::uint64_t size = bytes.size();
        // With a 16-byte header the leading 32-bit field stays 1 and the size goes in at byte 8.
        const std::size_t at = header.headerSize == 16 ? 8 : 0;
        const int width = header.headerSize == 16 ? 8 : 4;
        // Highest byte first: a size of 100 in four bytes becomes 0, 0, 0, 100.
        for (int i = 0; i < width; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(size >> (8 * (width - 1 - i)));
    }
    return bytes;
}
