// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/atoms/atom_description.h"
#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"

// 'stsd': the sample descriptions, each kept as its whole entry bytes.
bool ReadSampleDescriptionAtom(ByteReader& payload, std::vector<std::vector<std::uint8_t>>& out);
// Writes the entries with their data reference index set to 1 (the one self
// reference we write).
void WriteSampleDescriptionAtom(AtomWriter& w,
                                const std::vector<std::vector<std::uint8_t>>& entries);

// Its fields in an atom dump: the count and each entry's format.
bool DescribeSampleDescriptionAtom(ByteReader& payload, AtomFields& fields);
