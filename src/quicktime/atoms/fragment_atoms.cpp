// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/fragment_atoms.h"

// Parses the atoms of fragmented movies and describes them for the dump. 'trex' has a fixed
// layout, while 'tfhd' and 'trun' hold only the fields their flags announce, so each flag decides
// where the next field starts. Fields that are absent keep the value the caller's struct had, and
// the has... members tell the two cases apart.
bool ReadTrackExtendsAtom(ByteReader& r, TrackExtendsAtom& out) {
    r.U32();  // version and flags
    out.trackId = r.U32();
    out.descriptionIndex = r.U32();
    out.duration = r.U32();
    out.size = r.U32();
    out.flags = r.U32();
    return r.ok();
}

bool ReadTrackFragmentHeaderAtom(ByteReader& r, TrackFragmentHeaderAtom& out) {
    r.U8();  // version
    const std::uint32_t flags = r.U24();
    out.trackId = r.U32();
    // The optional fields must be read in this order, the one they have in the file. Flags 0x20008
    // mean a track id followed by a duration and nothing else; 0x20000 has no field of its own.
    out.hasBaseDataOffset = flags & 0x1;
    if (out.hasBaseDataOffset) out.baseDataOffset = r.U64();
    out.hasDescriptionIndex = flags & 0x2;
    if (out.hasDescriptionIndex) out.descriptionIndex = r.U32();
    out.hasDuration = flags & 0x8;
    if (out.hasDuration) out.duration = r.U32();
    out.hasSize = flags & 0x10;
    if (out.hasSize) out.size = r.U32();
    out.hasFlags = flags & 0x20;
    if (out.hasFlags) out.flags = r.U32();
    out.baseIsMoof = flags & 0x20000;
    return r.ok();
}

bool ReadTrackFragmentDecodeTimeAtom(ByteReader& r, std::uint64_t& decodeTime) {
    const std::uint8_t version = r.U8();
    r.U24();
    // Only the chosen branch runs, so the reader moves 8 bytes for version 1 and 4 for any other.
    decodeTime = version == 1 ? r.U64() : r.U32();
    return r.ok();
}

bool ReadTrackRunAtom(ByteReader& r, TrackRunAtom& out) {
    r.U8();  // version: 1 has signed composition offsets, read alike
    const std::uint32_t flags = r.U24();
    out.count = r.U32();
    out.hasDataOffset = flags & 0x1;
    if (out.hasDataOffset) out.dataOffset = r.S32();
    out.hasFirstFlags = flags & 0x4;
    if (out.hasFirstFlags) out.firstFlags = r.U32();
    out.hasDurations = flags & 0x100;
    out.hasSizes = flags & 0x200;
    out.hasFlags = flags & 0x400;
    out.hasOffsets = flags & 0x800;
    // The bools add up as 0 or 1. Flags 0x301 give a data offset once, then 8 bytes a sample for
    // duration and size.
    const std::size_t perSample =
        4 * (out.hasDurations + out.hasSizes + out.hasFlags + out.hasOffsets);
    if (perSample > 0) {
        // Checked before the resize, so a false count cannot ask for a table out of proportion to
        // the atom's bytes.
        if (!r.Fits(out.count, perSample, "trun count beyond its atom")) return false;
        out.entries.resize(out.count);
        for (TrackRunAtom::Entry& e : out.entries) {
            if (out.hasDurations) e.duration = r.U32();
            if (out.hasSizes) e.size = r.U32();
            if (out.hasFlags) e.flags = r.U32();
            if (out.hasOffsets) e.compositionOffset = r.S32();
        }
    }
    return r.ok();
}

bool DescribeTrackExtendsAtom(ByteReader& payload, AtomFields& fields) {
    TrackExtendsAtom a;
    const bool ok = ReadTrackExtendsAtom(payload, a);
    fields.Add("track", a.trackId);
    fields.Add("duration", a.duration);
    fields.Add("size", a.size);
    return ok;
}

bool DescribeTrackFragmentHeaderAtom(ByteReader& payload, AtomFields& fields) {
    TrackFragmentHeaderAtom a;
    const bool ok = ReadTrackFragmentHeaderAtom(payload, a);
    fields.Add("track", a.trackId);
    return ok;
}

bool DescribeTrackFragmentDecodeTimeAtom(ByteReader& payload, AtomFields& fields) {
    std::uint64_t decodeTime = 0;
    const bool ok = ReadTrackFragmentDecodeTimeAtom(payload, decodeTime);
    fields.Add("decode-time", decodeTime);
    return ok;
}

bool DescribeTrackRunAtom(ByteReader& payload, AtomFields& fields) {
    TrackRunAtom a;
    const bool ok = ReadTrackRunAtom(payload, a);
    // This is the count the atom claims, shown even when its table did not fit.
    fields.Add("samples", a.count);
    // The offset may be negative, and the unsigned Add would print it as a huge number.
    if (a.hasDataOffset) fields.AddSigned("data-offset", a.dataOffset);
    return ok;
}
