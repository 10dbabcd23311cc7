// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/atoms/atom_description.h"
#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"

// 'elst' inside 'edts': a track's segments (duration in movie units, media
// time or -1 for an empty segment, 16.16 rate).
struct EditListEntry {
    std::uint64_t duration = 0;
    std::int64_t mediaTime = 0;
    std::int32_t mediaRate = 0x10000;
};

// Reads the payload of 'elst'.
bool ReadEditListAtom(ByteReader& payload, std::vector<EditListEntry>& out);
// Writes 'edts' holding 'elst' (version 1 when a value needs 64 bits).
void WriteEditsAtom(AtomWriter& w, const std::vector<EditListEntry>& entries);

// Its fields in an atom dump: every entry.
bool DescribeEditListAtom(ByteReader& payload, AtomFields& fields);
