// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/movie/movie_model.h"

// Serialises a movie atom. `tracks` are the tracks to write (all, or the
// enabled ones); `sampleOffsets[i][k]` is where sample k of tracks[i] sits
// in the written file, after `offsetBase` is added. Consecutive samples that lie back to back with
// the same description form one chunk. `wideOffsets` writes 'co64' instead of 'stco'. Times not yet
// set are taken from `now` (seconds since 1904); modification times are `now`.
std::vector<std::uint8_t> BuildMovieAtom(
    const MovieObject& movie, const std::vector<const TrackObject*>& tracks,
    const std::vector<std::vector<std::uint64_t>>& sampleOffsets, bool wideOffsets,
    std::uint32_t now, std::uint64_t offsetBase = 0);
