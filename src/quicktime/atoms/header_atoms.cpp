// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/header_atoms.h"

namespace {

// Reads, writes and describes the movie, track and media headers, whose fields have fixed places,
// so each reader and its writer must keep the same order and the same reserved gaps. Readers pick
// the width of the times from the version byte and report failure once, at the end, through the
// reader's state. Writers pick the width from the values instead, comparing them with this largest
// 32-bit number. Describers run the matching reader and add lines from its result.
constexpr std::uint64_t k32 = 0xFFFFFFFFu;

// Creation time, modification time, (id or scale), duration, as version 0
// or 1 lays them out. `middle` is read between the times and the duration.
template <typename Middle>
void ReadTimes(ByteReader& r, std::uint8_t version, std::uint64_t& created, std::uint64_t& modified,
               Middle middle, std::uint64_t& duration) {
    // One version sets the width of all three values, so they take 12 bytes in version 0 and 24 in
    // version 1, not counting what `middle` reads.
    created = version == 1 ? r.U64() : r.U32();
    modified = version == 1 ? r.U64() : r.U32();
    middle();
    duration = version == 1 ? r.U64() : r.U32();
}

// The narrowing loses nothing as long as `wide` is set whenever one of the atom's three times
// exceeds k32, which each writer here checks first.
void WriteTime(AtomWriter& w, bool wide, std::uint64_t v) {
    if (wide)
        w.U64(v);
    else
        w.U32(static_cast<std::uint32_t>(v));
}

void ReadMatrix(ByteReader& r, std::array<std::int32_t, 9>& m) {
    for (auto& v : m) v = r.S32();
}
void WriteMatrix(AtomWriter& w, const std::array<std::int32_t, 9>& m) {
    for (auto v : m) w.U32(static_cast<std::uint32_t>(v));
}

}  // namespace

bool ReadMovieHeaderAtom(ByteReader& r, MovieHeaderAtom& out) {
    out.version = r.U8();
    // Only this local copy falls back to 0. out.version keeps the byte as stored, which lets the
    // movie reader note an unknown version.
    const std::uint8_t version = out.version == 1 ? 1 : 0;
    r.U24();
    ReadTimes(
        r, version, out.creationTime, out.modificationTime, [&] { out.timeScale = r.U32(); },
        out.duration);
    out.preferredRate = r.S32();
    out.preferredVolume = r.S16();
    r.Skip(10);
    ReadMatrix(r, out.matrix);
    out.previewTime = r.S32();
    out.previewDuration = r.S32();
    out.posterTime = r.S32();
    out.selectionTime = r.S32();
    out.selectionDuration = r.S32();
    out.currentTime = r.S32();
    out.nextTrackId = r.U32();
    return r.ok();
}

void WriteMovieHeaderAtom(AtomWriter& w, const MovieHeaderAtom& a) {
    // One large value widens all three: a duration of 0x100000000 gives 8-byte times too, and a
    // payload of 112 bytes instead of 100. a.version is not consulted, so an atom read as version
    // 1 with small values is written as version 0.
    bool wide = a.duration > k32 || a.creationTime > k32 || a.modificationTime > k32;
    AtomScope scope(w, FOUR_CC("mvhd"));
    WriteVersionFlags(w, wide ? 1 : 0, 0);
    WriteTime(w, wide, a.creationTime);
    WriteTime(w, wide, a.modificationTime);
    w.U32(a.timeScale);
    WriteTime(w, wide, a.duration);
    w.U32(static_cast<std::uint32_t>(a.preferredRate));
    w.U16(static_cast<std::uint16_t>(a.preferredVolume));
    w.Zeros(10);
    WriteMatrix(w, a.matrix);
    // The order of this list is the file layout and must match the reads in ReadMovieHeaderAtom.
    for (std::int32_t v : {a.previewTime, a.previewDuration, a.posterTime, a.selectionTime,
                           a.selectionDuration, a.currentTime})
        w.U32(static_cast<std::uint32_t>(v));
    w.U32(a.nextTrackId);
}

bool ReadTrackHeaderAtom(ByteReader& r, TrackHeaderAtom& out) {
    out.version = r.U8();
    const std::uint8_t version = out.version == 1 ? 1 : 0;
    out.flags = r.U24();
    ReadTimes(
        r, version, out.creationTime, out.modificationTime,
        [&] {
            // The track id and four reserved bytes sit between the times and the duration; without
            // the skip, the duration would start four bytes early.
            out.trackId = r.U32();
            r.Skip(4);
        },
        out.duration);
    r.Skip(8);
    out.layer = r.S16();
    out.alternateGroup = r.S16();
    out.volume = r.S16();
    r.Skip(2);
    ReadMatrix(r, out.matrix);
    out.width = r.S32();
    out.height = r.S32();
    return r.ok();
}

void WriteTrackHeaderAtom(AtomWriter& w, const TrackHeaderAtom& a) {
    bool wide = a.duration > k32 || a.creationTime > k32 || a.modificationTime > k32;
    AtomScope scope(w, FOUR_CC("tkhd"));
    // Unlike the other two headers, this one carries its flags through; TracksToWrite, for one,
    // depends on a track's enabled state.
    WriteVersionFlags(w, wide ? 1 : 0, a.flags);
    WriteTime(w, wide, a.creationTime);
    WriteTime(w, wide, a.modificationTime);
    w.U32(a.trackId);
    w.Zeros(4);
    WriteTime(w, wide, a.duration);
    w.Zeros(8);
    w.U16(static_cast<std::uint16_t>(a.layer));
    w.U16(static_cast<std::uint16_t>(a.alternateGroup));
    w.U16(static_cast<std::uint16_t>(a.volume));
    w.Zeros(2);
    WriteMatrix(w, a.matrix);
    w.U32(static_cast<std::uint32_t>(a.width));
    w.U32(static_cast<std::uint32_t>(a.height));
}

bool ReadMediaHeaderAtom(ByteReader& r, MediaHeaderAtom& out) {
    out.version = r.U8();
    const std::uint8_t version = out.version == 1 ? 1 : 0;
    r.U24();
    ReadTimes(
        r, version, out.creationTime, out.modificationTime, [&] { out.timeScale = r.U32(); },
        out.duration);
    out.language = r.U16();
    out.quality = r.U16();
    return r.ok();
}

void WriteMediaHeaderAtom(AtomWriter& w, const MediaHeaderAtom& a) {
    // The same choice of width as for the movie header: 24 bytes of payload, or 36 when wide.
    bool wide = a.duration > k32 || a.creationTime > k32 || a.modificationTime > k32;
    AtomScope scope(w, FOUR_CC("mdhd"));
    WriteVersionFlags(w, wide ? 1 : 0, 0);
    WriteTime(w, wide, a.creationTime);
    WriteTime(w, wide, a.modificationTime);
    w.U32(a.timeScale);
    WriteTime(w, wide, a.duration);
    w.U16(a.language);
    w.U16(a.quality);
}

bool DescribeMovieHeaderAtom(ByteReader& payload, AtomFields& fields) {
    MovieHeaderAtom a;
    // The result is kept rather than acted on, so a header that fails to read still gets its lines
    // and the caller learns of the failure from the return value.
    const bool ok = ReadMovieHeaderAtom(payload, a);
    fields.Add("created", a.creationTime);
    fields.Add("modified", a.modificationTime);
    fields.Add("scale", a.timeScale);
    fields.Add("duration", a.duration);
    // Rate is 16.16 and volume 8.8, so 0x10000 and 0x100 both mean 1.0.
    fields.Add("rate", FixedText(a.preferredRate, 16));
    fields.Add("volume", FixedText(a.preferredVolume, 8));
    fields.AddSigned("poster", a.posterTime);
    // Start and length, not start and end: "100+50" covers 100 to 150.
    fields.Add("selection",
               std::to_string(a.selectionTime) + "+" + std::to_string(a.selectionDuration));
    fields.Add("next-track", a.nextTrackId);
    return ok;
}

bool DescribeTrackHeaderAtom(ByteReader& payload, AtomFields& fields) {
    TrackHeaderAtom a;
    const bool ok = ReadTrackHeaderAtom(payload, a);
    fields.Add("id", a.trackId);
    fields.Add("flags", a.flags);
    fields.Add("created", a.creationTime);
    fields.Add("duration", a.duration);
    fields.AddSigned("layer", a.layer);
    fields.Add("volume", FixedText(a.volume, 8));
    // Both sides are 16.16, so a width of 320 is stored as 0x01400000.
    fields.Add("size", FixedText(a.width, 16) + "x" + FixedText(a.height, 16));
    return ok;
}

bool DescribeMediaHeaderAtom(ByteReader& payload, AtomFields& fields) {
    MediaHeaderAtom a;
    const bool ok = ReadMediaHeaderAtom(payload, a);
    fields.Add("created", a.creationTime);
    fields.Add("scale", a.timeScale);
    fields.Add("duration", a.duration);
    fields.Add("language", a.language);
    return ok;
}
