// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/track_reference_atom.h"

#include "quicktime/atoms/atom.h"

// Converts between child atoms and lists of track ids; reading appends to `out` without clearing
// it.
bool ReadTrackReferenceAtom(ByteReader& r, std::vector<TrackReference>& out) {
    AtomHeader h;
    ByteReader ids;
    while (NextAtom(r, h, ids)) {
        TrackReference ref;
        ref.type = h.type;
        // Whole ids only: a 10-byte payload gives 2, and the last 2 bytes are ignored.
        std::size_t count = ids.remaining() / 4;
        ref.trackIds.reserve(count);
        for (std::size_t i = 0; i < count; ++i) ref.trackIds.push_back(ids.U32());
        out.push_back(std::move(ref));
    }
    return r.ok();
}

void WriteTrackReferenceAtom(AtomWriter& w, const std::vector<TrackReference>& references) {
    bool any = false;
    // Checked first, because opening the scope would already write an atom, even with no children
    // to hold.
    for (const auto& ref : references) any |= !ref.trackIds.empty();
    if (!any) return;
    AtomScope tref(w, FOUR_CC("tref"));
    for (const auto& ref : references) {
        if (ref.trackIds.empty()) continue;
        AtomScope scope(w, ref.type);
        for (auto id : ref.trackIds) w.U32(id);
    }
}
