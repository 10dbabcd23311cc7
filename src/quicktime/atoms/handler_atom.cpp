// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/handler_atom.h"

// Converts an 'hdlr' payload to and from HandlerAtom and lists it for the atom dump. The reader
// stops before the name if the fixed fields fail to read, else takes everything left as the name.
// The writer mirrors that layout; the describer runs the reader first.
bool ReadHandlerAtom(ByteReader& r, HandlerAtom& out) {
    r.U32();  // version, flags
    out.componentType = r.Code();
    out.subtype = r.Code();
    out.manufacturer = r.Code();
    r.Skip(8);  // component flags, flags mask
    if (!r.ok()) return false;
    std::size_t left = r.remaining();
    const std::uint8_t* p = r.current();
    // A first byte equal to the number of bytes after it marks a counted name: with 6 left, a 5.
    if (left > 0 && p[0] == left - 1) {
        out.name.assign(reinterpret_cast<const char*>(p + 1), left - 1);
    } else {
        std::size_t n = 0;
        while (n < left && p[n] != 0) ++n;
        out.name.assign(reinterpret_cast<const char*>(p), n);
    }
    r.Skip(left);
    return r.ok();
}

void WriteHandlerAtom(AtomWriter& w, const HandlerAtom& a) {
    AtomScope scope(w, FOUR_CC("hdlr"));
    w.U32(0);
    w.Code(a.componentType);
    w.Code(a.subtype);
    w.Code(a.manufacturer);
    w.U32(0);
    w.U32(0);
    // The count is one byte, so a 300-byte name is cut to 255.
    std::size_t n = a.name.size() > 255 ? 255 : a.name.size();
    w.U8(static_cast<std::uint8_t>(n));
    w.Bytes(reinterpret_cast<const std::uint8_t*>(a.name.data()), n);
}

bool DescribeHandlerAtom(ByteReader& payload, AtomFields& fields) {
    HandlerAtom a;
    const bool ok = ReadHandlerAtom(payload, a);
    fields.Add("type", QuotedCode(a.componentType));
    fields.Add("subtype", QuotedCode(a.subtype));
    fields.Add("name", "\"" + a.name + "\"");
    return ok;
}
