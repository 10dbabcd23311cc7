// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"

// 'dinf' holding 'dref': where a media's data is. An entry with flag 1 means
// "in this same file", which is the only kind we write.
struct DataReferenceEntry {
    FourCharCode type = FOUR_CC("alis");
    std::uint32_t flags = 1;
    std::vector<std::uint8_t> data;  // the entry's payload after version/flags
    bool selfContained() const { return flags & 1; }
};

// Reads the payload of 'dinf'.
bool ReadDataInfoAtom(ByteReader& payload, std::vector<DataReferenceEntry>& out);
// Writes 'dinf' with one self reference.
void WriteSelfDataInfoAtom(AtomWriter& w);
