// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/movie/movie_types.h"

// Editing movies by reference: segments move between edit lists and sample
// references are shared, sample bytes are never copied. This is what the
// controller's cut, copy, paste, clear and undo are built on.
//
// Tracks of the source are matched with the destination's tracks of the
// same media type and time scale, in order; a source track without a match
// becomes a new track. The destination media gets references to the source
// samples the segment needs (from the preceding sync sample on, so it can be
// decoded) and its edit list refers to them.

// Inserts [srcIn, srcIn + srcDuration) of `src` into `dst` at `dstIn`; what
// was at and after `dstIn` moves later. `src` may equal `dst`. Operation 3 of
// the progress procedure.
[[nodiscard]] OSErr InsertMovieSegment(Movie src, Movie dst, TimeValue srcIn, TimeValue srcDuration,
                                       TimeValue dstIn);
// Removes [startTime, startTime + duration) from every track.
[[nodiscard]] OSErr DeleteMovieSegment(Movie movie, TimeValue startTime, TimeValue duration);
// A new movie holding [startTime, startTime + duration) of `movie`, with the
// same time scale, box and user data, referring to the same data. Null on
// error (last error set).
Movie CopyMovieSegment(Movie movie, TimeValue startTime, TimeValue duration);

// The same on the movie's selection (GetMovieSelection):
// copy returns the selection as a new movie; cut also removes it; clear
// removes it; paste replaces the selection with the whole of `src` (an empty
// selection inserts at the current time) and then selects what was pasted.
Movie CopyMovieSelection(Movie movie);
Movie CutMovieSelection(Movie movie);
void ClearMovieSelection(Movie movie);
void PasteMovieSelection(Movie movie, Movie src);

// Undo: a snapshot of the movie's edit state (its tracks, their edit lists
// and media references, the selection and the current time; not the box or
// the matrix), and putting a snapshot back.
MovieEditState NewMovieEditState(Movie movie);
[[nodiscard]] OSErr UseMovieEditState(Movie movie, MovieEditState state);
void DisposeMovieEditState(MovieEditState state);
