// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"
#include "quicktime/movie/user_data.h"

// 'udta': a list of typed items, each an atom whose payload is the item's
// bytes. The list may end in a 32-bit zero (QuickTime writes one, MPEG-4
// writers do not); it is accepted and not needed. We write none.
bool ReadUserDataAtom(ByteReader& payload, UserDataList& out);
// Writes nothing for an empty list.
void WriteUserDataAtom(AtomWriter& w, const UserDataList& list);
