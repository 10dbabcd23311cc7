// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "quicktime/atoms/atom_description.h"
#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"

// The three header atoms: 'mvhd' (movie), 'tkhd' (track), 'mdhd' (media).
// Version 1 (64-bit times and durations) is read, and written when a value
// does not fit in 32 bits. A version past 1 is read as version 0, as other
// readers do (a damaged version byte in front of intact fields); `version`
// says what the atom held.

struct MovieHeaderAtom {
    std::uint8_t version = 0;
    std::uint64_t creationTime = 0;
    std::uint64_t modificationTime = 0;
    std::uint32_t timeScale = 600;
    std::uint64_t duration = 0;
    // 16.16 fixed point, so 0x10000 is normal speed; the volume below is 8.8, where 0x100 is full
    // volume.
    std::int32_t preferredRate = 0x10000;
    std::int16_t preferredVolume = 0x100;
    // The identity matrix: entries are 16.16 except the third of each row, which is 2.30, so
    // 0x40000000 there is 1.0.
    std::array<std::int32_t, 9> matrix{0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    std::int32_t previewTime = 0, previewDuration = 0, posterTime = 0;
    std::int32_t selectionTime = 0, selectionDuration = 0, currentTime = 0;
    std::uint32_t nextTrackId = 1;
};

struct TrackHeaderAtom {
    std::uint8_t version = 0;
    std::uint32_t flags = 0xF;
    std::uint64_t creationTime = 0;
    std::uint64_t modificationTime = 0;
    std::uint32_t trackId = 1;
    std::uint64_t duration = 0;
    std::int16_t layer = 0;
    std::int16_t alternateGroup = 0;
    std::int16_t volume = 0;
    std::array<std::int32_t, 9> matrix{0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    std::int32_t width = 0;   // 16.16
    std::int32_t height = 0;  // 16.16
};

struct MediaHeaderAtom {
    std::uint8_t version = 0;
    std::uint64_t creationTime = 0;
    std::uint64_t modificationTime = 0;
    std::uint32_t timeScale = 600;
    std::uint64_t duration = 0;
    std::uint16_t language = 0;
    std::uint16_t quality = 0;
};

bool ReadMovieHeaderAtom(ByteReader& payload, MovieHeaderAtom& out);
void WriteMovieHeaderAtom(AtomWriter& w, const MovieHeaderAtom& atom);
bool ReadTrackHeaderAtom(ByteReader& payload, TrackHeaderAtom& out);
void WriteTrackHeaderAtom(AtomWriter& w, const TrackHeaderAtom& atom);
bool ReadMediaHeaderAtom(ByteReader& payload, MediaHeaderAtom& out);
void WriteMediaHeaderAtom(AtomWriter& w, const MediaHeaderAtom& atom);

// Their fields in an atom dump.
bool DescribeMovieHeaderAtom(ByteReader& payload, AtomFields& fields);
bool DescribeTrackHeaderAtom(ByteReader& payload, AtomFields& fields);
bool DescribeMediaHeaderAtom(ByteReader& payload, AtomFields& fields);
