// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/movie_model.h"

#include <algorithm>

#include "quicktime/movie/movie_errors.h"

namespace {
// Holds each thread's last movie error, which stays until the next call records one, and derives
// durations from the tracks' edit lists.
thread_local OSErr lastMoviesError = noErr;
}  // namespace

OSErr SetMoviesError(OSErr err) {
    lastMoviesError = err;
    return err;
}

void RecordMoviesError(OSErr err) { lastMoviesError = err; }

OSErr GetMoviesError() { return lastMoviesError; }

TimeValue64 TrackDuration(const TrackObject& track) { return track.edits.Duration(); }

TimeValue64 MovieDuration(const MovieObject& movie) {
    // Starting at 0 gives a movie without tracks a duration; tracks of 300 and 450 units give 450.
    TimeValue64 longest = 0;
    for (const auto& track : movie.tracks) longest = std::max(longest, TrackDuration(*track));
    return longest;
}
