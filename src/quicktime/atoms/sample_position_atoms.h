// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/atoms/atom_description.h"
#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"

// The atoms that place samples in the file: 'stss' (sync samples), 'stsc'
// (samples per chunk), 'stsz' (sample sizes), 'stco'/'co64' (chunk
// offsets).

// 'stss': 1-based numbers of the sync samples, ascending.
bool ReadSyncSampleAtom(ByteReader& payload, std::vector<std::uint32_t>& out);
void WriteSyncSampleAtom(AtomWriter& w, const std::vector<std::uint32_t>& numbers);

// 'stsc': from `firstChunk` (1-based) on, chunks hold `samplesPerChunk`
// samples described by `descriptionIndex`.
struct SampleToChunkEntry {
    std::uint32_t firstChunk = 1;
    std::uint32_t samplesPerChunk = 1;
    std::uint32_t descriptionIndex = 1;
};
bool ReadSampleToChunkAtom(ByteReader& payload, std::vector<SampleToChunkEntry>& out);
void WriteSampleToChunkAtom(AtomWriter& w, const std::vector<SampleToChunkEntry>& entries);

// 'stsz': one size for all (`constantSize` > 0) or a table.
struct SampleSizes {
    std::uint32_t constantSize = 0;
    std::uint32_t count = 0;
    std::vector<std::uint32_t> sizes;  // empty when constant
    std::uint32_t SizeOf(std::size_t index) const {
        return constantSize ? constantSize : sizes[index];
    }
};
// `fileSize` bounds the count of a constant-size table, which has no bytes
// per sample to check against.
bool ReadSampleSizeAtom(ByteReader& payload, std::uint64_t fileSize, SampleSizes& out);
void WriteSampleSizeAtom(AtomWriter& w, const SampleSizes& sizes);

// 'stco' (32-bit) or 'co64' (64-bit) chunk offsets.
bool ReadChunkOffsetAtom(ByteReader& payload, bool wide, std::vector<std::uint64_t>& out);
void WriteChunkOffsetAtom(AtomWriter& w, bool wide, const std::vector<std::uint64_t>& offsets);

// Their fields in an atom dump.
bool DescribeSyncSampleAtom(ByteReader& payload, AtomFields& fields);
bool DescribeSampleToChunkAtom(ByteReader& payload, AtomFields& fields);
bool DescribeSampleSizeAtom(ByteReader& payload, AtomFields& fields);
bool DescribeChunkOffsetAtom(ByteReader& payload, AtomFields& fields);
bool DescribeWideChunkOffsetAtom(ByteReader& payload, AtomFields& fields);
