// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "quicktime/movie/movie_model.h"

// Copies for exports that write a new movie from an existing one: the new
// movie holds the same movie-level values and, for each track copied, the
// same references to the sample bytes (nothing is read or copied here).

// A new movie with `from`'s time scale, rates, volumes, matrix, box, times,
// user data and extra atoms, and no tracks.
std::unique_ptr<MovieObject> NewMovieLike(const MovieObject& from);

// Adds a copy of `track` (header values, edit list, media with its sample
// table, references, user data) to `into`, keeping its id; answers it.
TrackObject& CopyTrackInto(const TrackObject& track, MovieObject& into);

// Adds a new track to `into` with the header values of `like` (its id
// kept, its edit list, dimensions, matrix, volume) and an empty media of
// `like`'s type in time scale `timeScale`.
TrackObject& NewTrackLike(const TrackObject& like, MovieObject& into, TimeScale timeScale);
