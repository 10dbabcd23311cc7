// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/sample_description_atom.h"

#include "quicktime/atoms/atom.h"

// Reads, writes and lists the entries of an 'stsd' atom, each held as its complete bytes, header
// included. The reader checks the count before reserving space and refuses entries below 16 bytes
// or with a 64-bit size, so the writer can find the data reference index at the same place in
// every accepted entry.
bool ReadSampleDescriptionAtom(ByteReader& r, std::vector<std::vector<std::uint8_t>>& out) {
    r.U32();
    std::uint32_t count = r.U32();
    if (!r.Fits(count, 16, "stsd count beyond its atom")) return false;
    out.clear();
    out.reserve(count);
    AtomHeader h;
    ByteReader entry;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!NextAtom(r, h, entry)) {
            if (r.ok()) r.Fail("stsd holds fewer entries than it counts");
            return false;
        }
        if (h.size < 16) {
            r.Fail("sample description below 16 bytes");
            return false;
        }
        out.push_back(AtomBytes(h, entry));
        // Kept entries always carry a 32-bit size.
        if (h.headerSize == 16) r.Fail("sample description with a 64-bit size");
    }
    return r.ok();
}

void WriteSampleDescriptionAtom(AtomWriter& w,
                                const std::vector<std::vector<std::uint8_t>>& entries) {
    AtomScope scope(w, FOUR_CC("stsd"));
    w.U32(0);
    w.U32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) {
        std::size_t at = w.size();
        w.Bytes(e);
        // Size and format take bytes 0 to 7, reserved bytes 8 to 13 and the index 14 to 15, so an
        // entry needs at least 16 bytes.
        w.Patch16(at + 14, 1);  // data reference index
    }
}

bool DescribeSampleDescriptionAtom(ByteReader& payload, AtomFields& fields) {
    std::vector<std::vector<std::uint8_t>> entries;
    const bool ok = ReadSampleDescriptionAtom(payload, entries);
    fields.Add("entries", entries.size());
    // After a failed read, the entries gathered before the damage are still listed.
    for (const auto& e : entries)
        if (e.size() >= 8) fields.Append(" " + QuotedCode(ByteReader(e.data() + 4, 4, 0).Code()));
    return ok;
}
