// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "quicktime/atoms/byte_reader.h"
#include "quicktime/movie/data_source.h"

// A text dump of a movie file's atom tree: one line an atom, indented by
// depth, with its type, its size and the fields of the atoms we know, so a
// change of bytes shows which atom changed. Media data is not read.
// A fixed-layout atom holding more bytes than its fields says so with
// "(+N bytes past its fields)"; a damaged atom ends its parent's listing
// with a line saying what is wrong. Atoms larger than the movie-atom limit
// are listed without their children.
std::string DumpAtomTree(const DataSource& file);

// The note of a fixed-layout atom's reader that stopped before the end of
// the atom: " (+N bytes past its fields)", or empty when it read them all.
std::string BytesPastFields(const ByteReader& afterFields);
