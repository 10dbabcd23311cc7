/*
 * Reads atom headers and steps through the atoms inside a parent's bytes. NextAtom lets
 * ParseAtomHeader judge the header, turns a bad or cut-off verdict into a failure of the parent
 * reader, and otherwise returns the payload as its own reader. After it answers false, the
 * parent's ok() tells a plain end from a failure.
 */
#include "quicktime/atoms/atom.h"

#include <algorithm>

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
    // A 64-bit header has made headerSize 16, so a size of 12 is bad there but acceptable in the
    // short form. This also keeps NextAtom's payload subtraction from wrapping.
    if (size < header.headerSize) return AtomHeaderCheck::bad;
    return size > available ? AtomHeaderCheck::cutOff : AtomHeaderCheck::whole;
}

bool NextAtom(ByteReader& parent, AtomHeader& header, ByteReader& payload) {
    if (parent.atEnd()) return false;
    const std::size_t left = parent.remaining();
    if (left < 8) {
        parent.Fail("atom header cut short");
        return false;
    }
    const std::size_t n = std::min<std::size_t>(left, 16);
    switch (ParseAtomHeader(parent.current(), n, parent.fileOffset(), left, header)) {
        case AtomHeaderCheck::bad:
            parent.Fail("atom size below its header");
            return false;
        case AtomHeaderCheck::cutOff:
            parent.Fail("atom size beyond its parent");
            return false;
        case AtomHeaderCheck::whole:
            break;
    }
    parent.Skip(header.headerSize);
    payload = parent.Sub(static_cast<std::size_t>(header.size - header.headerSize));
    return parent.ok();
}

std::vector<std::uint8_t> AtomBytes(const AtomHeader& header, const ByteReader& payload) {
    // Steps back from the payload to the header just before it.
    const std::uint8_t* start = payload.current() - header.headerSize;
    return std::vector<std::uint8_t>(start, start + header.headerSize + payload.remaining());
}
