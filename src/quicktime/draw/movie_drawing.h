// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/draw/ports.h"
#include "quicktime/movie/movie_types.h"

// Drawing a movie's frame: each enabled video track's picture at the
// movie's current time, into the movie's port, scaled from the tracks'
// natural size to the movie's box. Tracks with a lower layer number draw
// over those with a higher one.

// The port (and device) the movie draws into; a null port means the
// current port.
void SetMovieGWorld(Movie movie, CGrafPtr port, GDHandle device);

// Draws the movie when what it shows has changed since it last drew (its
// time, box or port) or UpdateMovie asked for it. `maxMilliSecToUse` is
// not limited. The status goes to GetMoviesError.
void MoviesTask(Movie movie, long maxMilliSecToUse);

// Makes the next MoviesTask draw the movie's frame again (after its port
// was covered or erased).
[[nodiscard]] OSErr UpdateMovie(Movie movie);

// Draws the movie's frame now; 0 also when nothing is to be drawn (no port,
// no pixels, no visual track, a time at which no track shows anything).
[[nodiscard]] OSErr DrawMovieFrame(Movie movie);
