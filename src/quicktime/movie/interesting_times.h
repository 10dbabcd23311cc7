// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/movie/movie_types.h"

// The times at which something changes in a movie: where the next (or, at a
// negative rate, the previous) sample, sync sample or edit begins. Stepping
// frame by frame and jumping between key frames are built on them.

// What counts as interesting (flags, combined with |).
inline constexpr std::int16_t nextTimeMediaSample = 1;  // a sample begins being shown
inline constexpr std::int16_t nextTimeMediaEdit = 2;    // a segment that shows media begins
inline constexpr std::int16_t nextTimeTrackEdit = 4;    // any segment of the edit list begins
inline constexpr std::int16_t nextTimeSyncSample = 8;   // a sync (key) sample begins being shown
inline constexpr std::int16_t nextTimeStep = 16;        // the next frame of a video track
// The time asked counts when it is itself an interesting time.
inline constexpr std::int16_t nextTimeEdgeOK = 0x4000;
// Search the whole movie; this engine has no active segment, so it always does.
inline constexpr std::int16_t nextTimeIgnoreActiveSegment = static_cast<std::int16_t>(0x8000);

// Besides media types, `whichMediaTypes` may name what tracks are: seen
// (video) or heard (sound).
inline constexpr OSType VisualMediaCharacteristic = FOUR_CC("eyes");
inline constexpr OSType AudioMediaCharacteristic = FOUR_CC("ears");

// The first interesting time after `time` (movie units) on the movie's
// enabled tracks, before it when `rate` is negative; with `numMediaTypes` > 0
// only tracks whose media type is one of `whichMediaTypes` count.
// `interestingTime` receives the time, -1 when there is none;
// `interestingDuration` (may be null) how long what begins then lasts (the
// sample shown, or the segment). Sample times are presentation times as the
// edit list places them: a sample counts where it begins inside a segment,
// so stepping visits each frame shown once, in the order shown.
void GetMovieNextInterestingTime(Movie movie, std::int16_t interestingTimeFlags,
                                 std::int16_t numMediaTypes, const OSType* whichMediaTypes,
                                 TimeValue time, Fixed rate, TimeValue* interestingTime,
                                 TimeValue* interestingDuration);

// The same for one track, whether enabled or not.
void GetTrackNextInterestingTime(Track track, std::int16_t interestingTimeFlags, TimeValue time,
                                 Fixed rate, TimeValue* interestingTime,
                                 TimeValue* interestingDuration);
