// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>

#include "quicktime/movie/movie_types.h"

// The scrap: the program's clipboard of movies, one movie at a time, which
// paste takes in every window. On a real screen it is also the system
// clipboard, as a flattened movie under the MIME type "video/quicktime",
// so another running program pastes what this one copied and the other way
// round; a clipboard holding something else (or nothing) pastes nothing.

// Puts a copy of `movie` on the scrap, referring to the same data; the
// caller keeps and disposes of its movie. `flags` are unused (0).
[[nodiscard]] OSErr PutMovieOnScrap(Movie movie, long flags);

// A new movie holding what the scrap holds (dispose of it), or null when it
// holds no movie.
Movie NewMovieFromScrap(long flags);

// Whether paste would find a movie.
bool ScrapHasMovie();

// Empties the scrap.
void ZeroScrap();

// Whether the program runs on a window system with a clipboard and drags of
// its own (not offscreen).
bool ScreenHasClipboard();

// The movie as the bytes of a self-contained movie file, as the clipboard
// and a drag of a movie carry it; false when it cannot be written or is
// larger than kLargestClipboardMovie.
bool FlattenMovieToBytes(Movie movie, QByteArray& bytes);

// The MIME type of the system clipboard's movies.
inline constexpr const char* kMovieMimeType = "video/quicktime";
// Clipboards larger than this are neither written nor read as movies.
inline constexpr std::size_t kLargestClipboardMovie = std::size_t{256} << 20;
