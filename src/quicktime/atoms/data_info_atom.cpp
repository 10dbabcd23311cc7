// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/data_info_atom.h"

#include "quicktime/atoms/atom.h"

// Finds 'dref' among the children of 'dinf' and turns its entries into a list, and writes the
// smallest such pair for media kept in the same file.
bool ReadDataInfoAtom(ByteReader& r, std::vector<DataReferenceEntry>& out) {
    AtomHeader h;
    ByteReader dref;
    while (NextAtom(r, h, dref)) {
        if (h.type != FOUR_CC("dref")) continue;
        dref.U32();
        std::uint32_t count = dref.U32();
        // An entry takes at least 12 bytes: an 8-byte header, then version and flags.
        if (!dref.Fits(count, 12, "dref count beyond its atom")) break;
        out.clear();
        out.reserve(count);
        AtomHeader eh;
        ByteReader entry;
        for (std::uint32_t i = 0; i < count && NextAtom(dref, eh, entry); ++i) {
            DataReferenceEntry e;
            e.type = eh.type;
            e.flags = entry.U32() & 0xFFFFFF;
            e.data = entry.Bytes(entry.remaining());
            out.push_back(std::move(e));
        }
        if (!dref.ok()) {
            r.Fail(dref.failure());
            break;
        }
    }
    return r.ok();
}

void WriteSelfDataInfoAtom(AtomWriter& w) {
    // Scopes close in reverse order, so inner atoms are complete when outer sizes are patched:
    // 'alis' 12, 'dref' 28, 'dinf' 36.
    AtomScope dinf(w, FOUR_CC("dinf"));
    AtomScope dref(w, FOUR_CC("dref"));
    w.U32(0);
    w.U32(1);
    AtomScope alis(w, FOUR_CC("alis"));
    WriteVersionFlags(w, 0, 1);
}
