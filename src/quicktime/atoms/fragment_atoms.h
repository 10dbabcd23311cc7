// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/atoms/atom_description.h"
#include "quicktime/atoms/byte_reader.h"

// The atoms of a fragmented movie, read only: 'trex' (a track's defaults,
// in 'mvex' in the movie atom), and in each 'traf' of a 'moof': 'tfhd',
// 'tfdt' and 'trun'. A fragment's samples lie in the file after the movie
// atom; these atoms say where, how long and which are sync samples.

// A sample's flags: this bit set marks a sample that is not a sync sample.
inline constexpr std::uint32_t kFragmentSampleNotSync = 0x10000;

struct TrackExtendsAtom {
    std::uint32_t trackId = 0;
    std::uint32_t descriptionIndex = 1;
    std::uint32_t duration = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
};
bool ReadTrackExtendsAtom(ByteReader& payload, TrackExtendsAtom& out);

struct TrackFragmentHeaderAtom {
    std::uint32_t trackId = 0;
    bool hasBaseDataOffset = false;
    std::uint64_t baseDataOffset = 0;
    bool hasDescriptionIndex = false;
    std::uint32_t descriptionIndex = 0;
    bool hasDuration = false;
    std::uint32_t duration = 0;
    bool hasSize = false;
    std::uint32_t size = 0;
    bool hasFlags = false;
    std::uint32_t flags = 0;
    bool baseIsMoof = false;  // offsets count from the 'moof'
};
bool ReadTrackFragmentHeaderAtom(ByteReader& payload, TrackFragmentHeaderAtom& out);

// 'tfdt': the decode time of the fragment's first sample.
bool ReadTrackFragmentDecodeTimeAtom(ByteReader& payload, std::uint64_t& decodeTime);

struct TrackRunAtom {
    std::uint32_t count = 0;
    bool hasDataOffset = false;
    std::int32_t dataOffset = 0;  // from the base data offset
    bool hasFirstFlags = false;
    std::uint32_t firstFlags = 0;
    // Which fields each sample carries; those it does not come from the
    // fragment's or the track's defaults.
    bool hasDurations = false, hasSizes = false, hasFlags = false, hasOffsets = false;
    // One entry per sample when it carries any field, else empty.
    struct Entry {
        std::uint32_t duration = 0;
        std::uint32_t size = 0;
        std::uint32_t flags = 0;
        std::int32_t compositionOffset = 0;
    };
    std::vector<Entry> entries;
};
bool ReadTrackRunAtom(ByteReader& payload, TrackRunAtom& out);

// Their fields in an atom dump.
bool DescribeTrackExtendsAtom(ByteReader& payload, AtomFields& fields);
bool DescribeTrackFragmentHeaderAtom(ByteReader& payload, AtomFields& fields);
bool DescribeTrackFragmentDecodeTimeAtom(ByteReader& payload, AtomFields& fields);
bool DescribeTrackRunAtom(ByteReader& payload, AtomFields& fields);
