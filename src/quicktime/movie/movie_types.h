// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/four_char_code.h"
#include "quicktime/base/movie_rect.h"
#include "quicktime/base/movie_status.h"

// Values shared by the movie API: times, handles, flags and the progress
// procedure.

using TimeValue = std::int32_t;    // a time in some time scale's units
using TimeValue64 = std::int64_t;  // the same, 64 bits wide
using TimeScale = std::int32_t;    // units per second

// A point in time with its scale, as the controller's selection passes it.
struct TimeRecord {
    TimeValue64 value = 0;
    TimeScale scale = 0;
    void* base = nullptr;  // no time bases in this engine; always none
};

// Opaque handles. Every function of the API checks them for null and answers
// -50 (or sets it as the last error) when one is missing.
struct MovieObject;
struct TrackObject;
struct MediaObject;
struct UserDataObject;
struct MovieEditStateObject;
using Movie = MovieObject*;
using Track = TrackObject*;
using Media = MediaObject*;
using UserData = UserDataObject*;
using MovieEditState = MovieEditStateObject*;

// NewMovie / NewMovieFromFile flags.
inline constexpr std::int32_t newMovieActive = 1;

// File permissions (OpenMovieFile, FSpOpenDF, FSpOpenResFile).
inline constexpr std::int8_t fsRdPerm = 1;
inline constexpr std::int8_t fsWrPerm = 2;
inline constexpr std::int8_t fsRdWrPerm = 3;

// Resource id of the movie stored in a file's data (in: ask for it; out: the
// movie found was the one in the data, which is the only kind we write).
inline constexpr std::int16_t movieInDataForkResID = -1;

// FlattenMovieData flags.
inline constexpr std::int32_t flattenAddMovieToDataFork = 1;
inline constexpr std::int32_t flattenActiveTracksOnly = 4;
inline constexpr std::int32_t flattenForceMovieResourceBeforeMovieData = 64;

// File-creation flags (FlattenMovieData).
inline constexpr std::int32_t createMovieFileDeleteCurFile = std::int32_t(0x80000000u);
inline constexpr std::int32_t createMovieFileDontCreateMovie = 0x40000000;
inline constexpr std::int32_t createMovieFileDontOpenFile = 0x20000000;
inline constexpr std::int32_t createMovieFileDontCreateResFile = 0x10000000;

// GetMovieIndTrackType flags.
inline constexpr std::int32_t movieTrackMediaType = 1;
inline constexpr std::int32_t movieTrackCharacteristic = 2;
inline constexpr std::int32_t movieTrackEnabledOnly = 4;

// Play hints.
inline constexpr std::int32_t hintsLoop = 0x2;
inline constexpr std::int32_t hintsPalindrome = 0x200;
inline constexpr std::int32_t hintsAllowDynamicResize = 0x80000;

// Media types (handler subtypes).
inline constexpr OSType VideoMediaType = FOUR_CC("vide");
inline constexpr OSType SoundMediaType = FOUR_CC("soun");
inline constexpr OSType HintMediaType = FOUR_CC("hint");
inline constexpr OSType TextMediaType = FOUR_CC("text");
inline constexpr OSType StreamingMediaType = FOUR_CC("strm");
inline constexpr OSType TimeCodeMediaType = FOUR_CC("tmcd");

// Track reference types.
inline constexpr OSType kTrackReferenceHint = FOUR_CC("hint");

// Sample flags (AddMediaSampleReference).
inline constexpr std::int16_t mediaSampleNotSync = 1;

// Progress procedure: messages and operations.
inline constexpr std::int16_t movieProgressOpen = 0;
inline constexpr std::int16_t movieProgressUpdatePercent = 1;
inline constexpr std::int16_t movieProgressClose = 2;
inline constexpr std::int16_t progressOpFlatten = 1;
inline constexpr std::int16_t progressOpInsertTrackSegment = 2;
inline constexpr std::int16_t progressOpInsertMovieSegment = 3;
inline constexpr std::int16_t progressOpPaste = 4;
inline constexpr std::int16_t progressOpAddMovieSelection = 5;
inline constexpr std::int16_t progressOpCopy = 6;
inline constexpr std::int16_t progressOpCut = 7;
inline constexpr std::int16_t progressOpLoadMovieIntoRam = 8;
inline constexpr std::int16_t progressOpLoadTrackIntoRam = 9;
inline constexpr std::int16_t progressOpLoadMediaIntoRam = 10;
inline constexpr std::int16_t progressOpImportMovie = 11;
inline constexpr std::int16_t progressOpExportMovie = 12;

// Called during long operations on a movie: message 0 (open), then 1 with
// the fraction done (16.16, 0 to 0x10000) as often as the operation likes,
// then 2 (close). A non-zero result stops the operation; it then answers
// -128 when the procedure returned -128, otherwise -2019. The close message
// is sent on every path once open was sent.
using MovieProgressProcPtr = OSErr (*)(Movie movie, std::int16_t message,
                                       std::int16_t whatOperation, Fixed percentDone, long refcon);

// The procedure value that selects the default progress display.
inline MovieProgressProcPtr DefaultMovieProgressProc() {
    return reinterpret_cast<MovieProgressProcPtr>(static_cast<std::intptr_t>(-1));
}
