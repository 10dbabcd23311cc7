// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/user_data_atom.h"

#include "quicktime/atoms/atom.h"

bool ReadUserDataAtom(ByteReader& r, UserDataList& out) {
    AtomHeader h;
    ByteReader item;
    while (!r.atEnd()) {
        // Even an empty item needs 8 bytes for its size and type.
        if (r.remaining() < 8) {
            // The terminator; anything else this short is a fault.
            if (r.remaining() == 4 && r.U32() == 0) break;
            r.Fail("user data item cut short");
            break;
        }
        if (!NextAtom(r, h, item)) break;
        out.Add(h.type, item.Bytes(item.remaining()));
    }
    return r.ok();
}

void WriteUserDataAtom(AtomWriter& w, const UserDataList& list) {
    if (list.size() == 0) return;
    AtomScope udta(w, FOUR_CC("udta"));
    for (const UserDataItem& item : list.items()) {
        AtomScope scope(w, item.type);
        w.Bytes(item.bytes);
    }
}
