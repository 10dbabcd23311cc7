// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/sample_position_atoms.h"

// Reads, writes and describes the tables that locate samples: sync samples, sample-to-chunk runs,
// sample sizes and chunk offsets. Each reader skips the version and flags, checks the count before
// making a table for it, and reports failure through its result. The writers lay out the same
// fields in the same order. The describing functions run these readers, list what was obtained
// even after a failure, and pass the result on.
bool ReadSyncSampleAtom(ByteReader& r, std::vector<std::uint32_t>& out) {
    r.U32();
    std::uint32_t count = r.U32();
    if (!r.Fits(count, 4, "stss count beyond its atom")) return false;
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) out.push_back(r.U32());
    return r.ok();
}

void WriteSyncSampleAtom(AtomWriter& w, const std::vector<std::uint32_t>& numbers) {
    AtomScope scope(w, FOUR_CC("stss"));
    w.U32(0);
    w.U32(static_cast<std::uint32_t>(numbers.size()));
    for (auto n : numbers) w.U32(n);
}

bool ReadSampleToChunkAtom(ByteReader& r, std::vector<SampleToChunkEntry>& out) {
    r.U32();
    std::uint32_t count = r.U32();
    // An entry takes 12 bytes, so a count of 100 needs 1200. A refused count returns before `out`
    // is cleared, leaving the caller's entries as they were.
    if (!r.Fits(count, 12, "stsc count beyond its atom")) return false;
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        SampleToChunkEntry e;
        e.firstChunk = r.U32();
        e.samplesPerChunk = r.U32();
        e.descriptionIndex = r.U32();
        out.push_back(e);
    }
    return r.ok();
}

void WriteSampleToChunkAtom(AtomWriter& w, const std::vector<SampleToChunkEntry>& entries) {
    AtomScope scope(w, FOUR_CC("stsc"));
    w.U32(0);
    w.U32(static_cast<std::uint32_t>(entries.size()));
    // An entry holds until the next one's firstChunk: {1, 2, 1} and {3, 1, 1} put two samples in
    // chunks 1 and 2, and one in each chunk from 3 on.
    for (const auto& e : entries) {
        w.U32(e.firstChunk);
        w.U32(e.samplesPerChunk);
        w.U32(e.descriptionIndex);
    }
}

// Unlike the other readers, this one sets the constant size and count and clears the sizes before
// checking, so `out` is changed even on failure. With a constant size, `sizes` stays empty.
bool ReadSampleSizeAtom(ByteReader& r, std::uint64_t fileSize, SampleSizes& out) {
    r.U32();
    out.constantSize = r.U32();
    out.count = r.U32();
    out.sizes.clear();
    if (out.constantSize != 0) {
        // Every sample takes at least its size in some file; a count that
        // cannot fit in this one is refused before tables are made for it.
        if (out.count > fileSize) r.Fail("stsz count beyond the file");
        return r.ok();
    }
    if (!r.Fits(out.count, 4, "stsz count beyond its atom")) return false;
    out.sizes.reserve(out.count);
    for (std::uint32_t i = 0; i < out.count; ++i) out.sizes.push_back(r.U32());
    return r.ok();
}

void WriteSampleSizeAtom(AtomWriter& w, const SampleSizes& s) {
    AtomScope scope(w, FOUR_CC("stsz"));
    w.U32(0);
    w.U32(s.constantSize);
    w.U32(s.count);
    // The table comes from `sizes` but its length is stated by `count`, so the two must agree when
    // constantSize is 0.
    if (s.constantSize == 0)
        for (auto size : s.sizes) w.U32(size);
}

bool ReadChunkOffsetAtom(ByteReader& r, bool wide, std::vector<std::uint64_t>& out) {
    r.U32();
    std::uint32_t count = r.U32();
    if (!r.Fits(count, wide ? 8 : 4, "chunk offset count beyond its atom")) return false;
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) out.push_back(wide ? r.U64() : r.U32());
    return r.ok();
}

void WriteChunkOffsetAtom(AtomWriter& w, bool wide, const std::vector<std::uint64_t>& offsets) {
    // One flag picks both atom type and entry width, because the type is what tells a reader the
    // width. The narrow form needs offsets below 2^32.
    AtomScope scope(w, wide ? FOUR_CC("co64") : FOUR_CC("stco"));
    w.U32(0);
    w.U32(static_cast<std::uint32_t>(offsets.size()));
    for (auto o : offsets) {
        if (wide)
            w.U64(o);
        else
            w.U32(static_cast<std::uint32_t>(o));
    }
}

bool DescribeSyncSampleAtom(ByteReader& payload, AtomFields& fields) {
    std::vector<std::uint32_t> numbers;
    const bool ok = ReadSyncSampleAtom(payload, numbers);
    fields.Add("sync-samples", numbers.size());
    return ok;
}

bool DescribeSampleToChunkAtom(ByteReader& payload, AtomFields& fields) {
    std::vector<SampleToChunkEntry> e;
    const bool ok = ReadSampleToChunkAtom(payload, e);
    fields.Add("entries", e.size());
    for (std::size_t i = 0; i < e.size() && i < 4; ++i)
        fields.Append(" [chunk " + std::to_string(e[i].firstChunk) + ": " +
                      std::to_string(e[i].samplesPerChunk) + " of " +
                      std::to_string(e[i].descriptionIndex) + "]");
    if (e.size() > 4) fields.Append(" ...");
    return ok;
}

bool DescribeSampleSizeAtom(ByteReader& payload, AtomFields& fields) {
    SampleSizes sizes;
    // UINT64_MAX lets any 32-bit count past the file size check; a table of sizes is still checked
    // against its atom.
    const bool ok = ReadSampleSizeAtom(payload, UINT64_MAX, sizes);
    fields.Add("samples", sizes.count);
    fields.Add("size", sizes.constantSize ? std::to_string(sizes.constantSize) : "each");
    return ok;
}

namespace {

bool DescribeOffsets(ByteReader& payload, bool wide, AtomFields& fields) {
    std::vector<std::uint64_t> offsets;
    const bool ok = ReadChunkOffsetAtom(payload, wide, offsets);
    fields.Add("chunks", offsets.size());
    if (!offsets.empty()) fields.Add("first", offsets.front());
    return ok;
}

}  // namespace

// The width is fixed here because the payload itself does not tell 4-byte offsets from 8-byte
// ones.
bool DescribeChunkOffsetAtom(ByteReader& payload, AtomFields& fields) {
    return DescribeOffsets(payload, false, fields);
}

bool DescribeWideChunkOffsetAtom(ByteReader& payload, AtomFields& fields) {
    return DescribeOffsets(payload, true, fields);
}
