// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "quicktime/base/file_spec.h"
#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_types.h"

// Movie files: opening, reading a movie, saving in place, flattening into a
// new self-contained file, deleting. Files are QuickTime movies (ftyp
// 'qt  '); the reader also takes MPEG-4 files. Every call sets the last
// error (GetMoviesError).

// Opens the file named by `spec` (its name is the full path) for movie
// access with permission fsRdPerm (1) or fsRdWrPerm (3); `resRefNum`
// receives a reference number for the calls below. -43 when the file does
// not exist, -54 (permErr-like, passed as the system's refusal) or -61
// when it cannot be opened with the permission asked, -50 for a missing
// argument or another permission.
[[nodiscard]] OSErr OpenMovieFile(const FileSpec* spec, std::int16_t* resRefNum,
                                  std::int8_t permission);
// Closes the reference number. Movies read from the file keep reading their
// samples from it (the data stays open while a movie uses it). -51 for an
// unknown number.
[[nodiscard]] OSErr CloseMovieFile(std::int16_t resRefNum);

// Reads a movie from the open file. `resId` in: 0 for the first movie, -1
// for the movie stored in the file's data (both mean the one movie atom our
// files hold); out (may be null): -1, where it was found. `resName` (may be
// null) receives an empty counted name. `flags`: newMovieActive.
// `dataRefWasChanged` (may be null) receives false. -2048 when the file has
// no movie atom, -2010 when the movie atom is malformed (the reader stops at
// the first fault: sizes beyond their parent, counts beyond the bytes left,
// nesting too deep), -192 for another resource id.
[[nodiscard]] OSErr NewMovieFromFile(Movie* movie, std::int16_t resRefNum, std::int16_t* resId,
                                     unsigned char* resName, std::int16_t flags,
                                     bool* dataRefWasChanged);

// Save: writes the movie back into its open file (opened read-write):
// sample bytes that are not yet in the file (new or pasted material) are
// appended in a new 'mdat', then the movie atom is written over the old one
// when it fits (the rest padded with 'free') or at the end, and the old one
// is retyped 'free': the file then holds exactly one 'moov', which is the
// only one FFmpeg reads. -61 for a read-only file, -51 for an unknown
// number; `resId` and `resName` are accepted and not used (one movie per
// file). Progress is not reported.
[[nodiscard]] OSErr UpdateMovieResource(Movie movie, std::int16_t resRefNum, std::int16_t resId,
                                        const unsigned char* resName);

// Save As: writes a self-contained copy of the movie into the file named by
// `to`: with flattenAddMovieToDataFork the movie atom goes into the file's
// data; with flattenForceMovieResourceBeforeMovieData it comes before the
// media data (fast start; 'co64' only when an offset passes 4 GiB);
// flattenActiveTracksOnly leaves disabled tracks out. The file is written to
// a temporary file in the same folder and renamed over `to` when complete;
// createMovieFileDeleteCurFile allows replacing an existing file (without
// it an existing file gives -48). The movie's progress procedure gets open,
// updates and close with operation 1 (flatten); when it stops the
// operation, or anything fails, no file is left and an earlier file at `to`
// is untouched; the last error is -128/-2019 or the failure's code.
// Returns a new active movie read from the new file (dispose of it), or null
// with createMovieFileDontCreateMovie or on error. `creator` and
// `scriptTag` are accepted for the file's Finder information, which this
// system does not record here (the file's type is recognised from its
// content).
Movie FlattenMovieData(Movie movie, std::int32_t movieFlattenFlags, const FileSpec* to,
                       OSType creator, std::int16_t scriptTag, std::int32_t createMovieFileFlags);

// Deletes the movie file. Movies reading from it keep working (their data
// stays open). -43 when there is no such file.
[[nodiscard]] OSErr DeleteMovieFile(const FileSpec* spec);

// ---- For the engine's own code and the tests

// Reads a movie from any data source (a file, bytes in memory). Same errors
// as NewMovieFromFile.
[[nodiscard]] OSErr NewMovieFromDataSource(Movie* movie, const DataSourceRef& source,
                                           std::int16_t flags);

// The clock of the movie files' creation and modification times, in seconds
// since 1904-01-01; the system clock unless a test sets one, so that the same
// movie written twice gives the same bytes. Answers the previous clock; an
// empty function restores the system clock.
using MovieFileClock = std::function<std::uint32_t()>;
MovieFileClock SetMovieFileClock(MovieFileClock clock);
