// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "quicktime/atoms/atom_description.h"
#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"

// 'ftyp': the file's brand and the brands it is compatible with.
struct FileTypeAtom {
    FourCharCode majorBrand = FOUR_CC("qt  ");
    std::uint32_t minorVersion = 0;
    std::vector<FourCharCode> compatibleBrands{FOUR_CC("qt  ")};
};

bool ReadFileTypeAtom(ByteReader& payload, FileTypeAtom& out);
void WriteFileTypeAtom(AtomWriter& w, const FileTypeAtom& atom);

// Its fields in an atom dump: brand, minor version, compatible brands.
bool DescribeFileTypeAtom(ByteReader& payload, AtomFields& fields);
