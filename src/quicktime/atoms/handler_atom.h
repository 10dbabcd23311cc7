// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "quicktime/atoms/atom_description.h"
#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"

// 'hdlr': who handles a media ('mhlr' + 'vide'...) or its data ('dhlr' +
// 'alis'). MPEG-4 files leave the component type 0 and end the name with a
// zero; QuickTime files count the name with a length byte. Both are read;
// we write the counted form.
struct HandlerAtom {
    FourCharCode componentType = 0;
    FourCharCode subtype = 0;
    FourCharCode manufacturer = 0;
    std::string name;
};

bool ReadHandlerAtom(ByteReader& payload, HandlerAtom& out);
void WriteHandlerAtom(AtomWriter& w, const HandlerAtom& atom);

// Its fields in an atom dump: type, subtype, name.
bool DescribeHandlerAtom(ByteReader& payload, AtomFields& fields);
