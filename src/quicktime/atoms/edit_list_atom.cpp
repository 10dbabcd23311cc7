// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/edit_list_atom.h"

// Converts between the edit list's two layouts, 32-bit and 64-bit, and one entry type wide enough
// for both. The version byte picks the layout for the whole atom on reading, and the values pick
// it on writing.
bool ReadEditListAtom(ByteReader& r, std::vector<EditListEntry>& out) {
    std::uint8_t version = r.U8();
    r.U24();
    if (version > 1) r.Fail("unknown elst version");
    std::uint32_t count = r.U32();
    // Version 1 entries take 8 + 8 + 4 bytes, version 0 entries 4 + 4 + 4. An unknown version has
    // already failed the reader, so this returns false too and `out` stays as it was.
    if (!r.Fits(count, version == 1 ? 20 : 12, "elst count beyond its atom")) return false;
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        EditListEntry e;
        if (version == 1) {
            e.duration = r.U64();
            e.mediaTime = r.S64();
        } else {
            e.duration = r.U32();
            // The signed read matters: 0xFFFFFFFF must become -1, an empty segment, and not
            // 4294967295.
            e.mediaTime = r.S32();
        }
        e.mediaRate = r.S32();
        out.push_back(e);
    }
    return r.ok();
}

void WriteEditsAtom(AtomWriter& w, const std::vector<EditListEntry>& entries) {
    bool wide = false;
    // One value out of range widens every entry, since the atom has a single version. A duration
    // of 0xFFFFFFFF still fits version 0; 0x100000000 does not.
    for (const auto& e : entries)
        wide |= e.duration > 0xFFFFFFFFu || e.mediaTime > 0x7FFFFFFF || e.mediaTime < -1;
    AtomScope edts(w, FOUR_CC("edts"));
    AtomScope elst(w, FOUR_CC("elst"));
    WriteVersionFlags(w, wide ? 1 : 0, 0);
    w.U32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) {
        if (wide) {
            w.U64(e.duration);
            w.U64(static_cast<std::uint64_t>(e.mediaTime));
        } else {
            w.U32(static_cast<std::uint32_t>(e.duration));
            w.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(e.mediaTime)));
        }
        w.U32(static_cast<std::uint32_t>(e.mediaRate));
    }
}

bool DescribeEditListAtom(ByteReader& payload, AtomFields& fields) {
    std::vector<EditListEntry> entries;
    const bool ok = ReadEditListAtom(payload, entries);
    fields.Add("entries", entries.size());
    for (const EditListEntry& e : entries)
        fields.Append(" [" + std::to_string(e.duration) + " from " + std::to_string(e.mediaTime) +
                      " at " + FixedText(e.mediaRate, 16) + "]");
    return ok;
}
