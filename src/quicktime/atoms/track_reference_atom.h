// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"
#include "quicktime/movie/movie_model.h"

// 'tref': a track's references to other tracks, one child atom per type
// ('hint', 'chap', ...) holding 32-bit track ids.
bool ReadTrackReferenceAtom(ByteReader& payload, std::vector<TrackReference>& out);
// Writes nothing when there are no references.
void WriteTrackReferenceAtom(AtomWriter& w, const std::vector<TrackReference>& references);
