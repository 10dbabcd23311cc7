// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/movie/movie_types.h"

// One segment of a track's edit list: `duration` units of movie time that
// show the media from `mediaTime` on at `mediaRate` (16.16; 1.0 plays at
// normal speed). A mediaTime of -1 is an empty segment (nothing shown).
struct Edit {
    TimeValue64 duration = 0;   // in the movie's time scale
    TimeValue64 mediaTime = 0;  // in the media's time scale, or -1
    Fixed mediaRate = fixed1;

    bool empty() const { return mediaTime < 0; }
    friend bool operator==(const Edit&, const Edit&) = default;
};

// A track's edit list: the segments in movie-time order. Every operation
// keeps the list normalised (no zero-length segments, adjacent segments that
// continue each other merged) and works on references only: cut, copy and
// paste move segments, never sample bytes.
//
// Media times of a segment are scaled from movie time with the two time
// scales given to the calls that need them.
class EditList {
  public:
    const std::vector<Edit>& edits() const { return edits_; }
    bool empty() const { return edits_.empty(); }
    void clear() { edits_.clear(); }

    // Sum of the segments' durations (movie time).
    TimeValue64 Duration() const;

    // Appends a segment at the end (used by the file reader).
    void Append(const Edit& edit);

    // Inserts `segments` at movie time `at`, splitting the segment there;
    // `at` past the end pads with an empty segment first. -50 for a negative
    // time.
    [[nodiscard]] OSErr Insert(TimeValue64 at, const std::vector<Edit>& segments,
                               TimeScale movieScale, TimeScale mediaScale);

    // Removes [start, start + duration); what follows moves earlier.
    [[nodiscard]] OSErr Delete(TimeValue64 start, TimeValue64 duration, TimeScale movieScale,
                               TimeScale mediaScale);

    // The segments that cover [start, start + duration), cut to it. A range
    // beyond the end gives what lies inside.
    std::vector<Edit> Copy(TimeValue64 start, TimeValue64 duration, TimeScale movieScale,
                           TimeScale mediaScale) const;

    // Maps a movie time to the media time shown then; false inside an empty
    // segment or past the end. `segmentEnd` (optional) receives the movie
    // time at which that segment ends.
    bool MediaTimeAt(TimeValue64 movieTime, TimeScale movieScale, TimeScale mediaScale,
                     TimeValue64& mediaTime, TimeValue64* segmentEnd = nullptr) const;

  private:
    void Normalise(TimeScale movieScale, TimeScale mediaScale);
    std::vector<Edit> edits_;
};

// Converts a time between scales, rounding down; 0 when a scale is 0.
TimeValue64 ConvertTimeScale(TimeValue64 value, TimeScale from, TimeScale to);

// Media units covered by `movieUnits` of a segment played at `rate`: the
// media time shown that far into the segment is its mediaTime plus this.
TimeValue64 MediaAdvance(TimeValue64 movieUnits, Fixed rate, TimeScale movieScale,
                         TimeScale mediaScale);
