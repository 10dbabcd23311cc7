// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movie_progress.h"

// Writes a whole self-contained movie file into `out` (an empty file):
// 'ftyp' 'qt  ', then with `fastStart` the movie atom, 'wide' and 'mdat';
// without it 'wide', 'mdat', then the movie atom. The media data is copied
// from each sample's source, interleaved in chunks of about half a second.
// The movie atom's size is known before any offset is written, so offsets
// are computed once; 'co64' only when an offset passes 4 GiB, and a 64-bit
// 'mdat' size (in the place of 'wide') only when the data needs it.
// `activeOnly` leaves disabled tracks out. Progress goes to `progress`.
[[nodiscard]] OSErr WriteFlattenedMovie(const MovieObject& movie, FileDataSource& out,
                                        bool fastStart, bool activeOnly, std::uint32_t now,
                                        MovieProgress& progress);

// Writes the movie back into `file`, the movie file it belongs to: sample
// bytes from other sources are appended in a new 'mdat' and the samples
// then refer to `file`; the new movie atom replaces the old one in place
// when it fits (the rest becomes 'free') or goes at the end of the file,
// the old one retyped 'free', so exactly one 'moov' remains.
[[nodiscard]] OSErr UpdateMovieInFile(MovieObject& movie,
                                      const std::shared_ptr<FileDataSource>& file,
                                      std::uint32_t now);
