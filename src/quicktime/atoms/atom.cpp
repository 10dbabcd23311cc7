#include "quicktime/atoms/atom.h"

bool NextAtom(ByteReader& parent, AtomHeader& header, ByteReader& payload) {
    if (parent.atEnd()) return false;
    header = AtomHeader{};
    header.offset = parent.fileOffset();
    std::size_t left = parent.remaining();
    if (left < 8) {
        parent.Fail("atom header cut short");
        return false;
    }
    std::uint64_t size = parent.U32();
    header.type = parent.Code();
    header.headerSize = 8;
    if (size == 1) {
        size = parent.U64();
        header.headerSize = 16;
    } else if (size == 0) {
        size = left;
    }
    if (!parent.ok()) return false;
    if (size < header.headerSize) {
        parent.Fail("atom size below its header");
        return false;
    }
    if (size > left) {
        parent.Fail("atom size beyond its parent");
        return false;
    }
    header.size = size;
    payload = parent.Sub(static_cast<std::size_t>(size - header.headerSize));
    return parent.ok();
}

std::vector<std::uint8_t> AtomBytes(const AtomHeader& header, const ByteReader& payload) {
    const std::uint8_t* start = payload.current() - header.headerSize;
    return std::vector<std::uint8_t>(start, start + header.headerSize + payload.remaining());
}
