// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/controller/frame_steps.h"

#include <algorithm>

#include "quicktime/movie/interesting_times.h"
#include "quicktime/movie/movies.h"

namespace {

// Finds the frame around a movie time and walks from frame to frame. FrameSpanAt searches
// backwards for the start of the video sample and forwards for the next one, or cuts the movie
// into equal steps when it has no enabled video track. StepFrames repeats that search once per
// frame, so it depends on each span reaching past the time it was asked for.
constexpr OSType kVideoOnly[] = {VideoMediaType};

// Where a video sample begins being shown: the first after `time` (or,
// with a negative rate, before it; `edgeOK` counts `time` itself); -1 when
// there is none.
TimeValue SampleStart(Movie movie, TimeValue time, Fixed rate, bool edgeOK, TimeValue* duration) {
    TimeValue found = -1;
    const std::int16_t flags =
        static_cast<std::int16_t>(nextTimeMediaSample | (edgeOK ? nextTimeEdgeOK : 0));
    GetMovieNextInterestingTime(movie, flags, 1, kVideoOnly, time, rate, &found, duration);
    return found;
}

bool HasVideo(Movie movie) {
    return GetMovieIndTrackType(movie, 1, VideoMediaType,
                                movieTrackMediaType | movieTrackEnabledOnly) != nullptr;
}

// Movies without video step by a thirtieth of a second.
TimeValue StepLength(Movie movie) { return std::max<TimeValue>(1, GetMovieTimeScale(movie) / 30); }

}  // namespace

FrameSpan FrameSpanAt(Movie movie, TimeValue time) {
    if (movie == nullptr) return {};
    const TimeValue duration = GetMovieDuration(movie);
    if (duration <= 0) return {};
    // The movie's end belongs to its last frame, hence the limit of `duration - 1`.
    const TimeValue t = std::clamp<TimeValue>(time, 0, duration - 1);
    if (!HasVideo(movie)) {
        const TimeValue step = StepLength(movie);
        // At a time scale of 600 a step is 20, so time 47 lies in 40 to 60.
        const TimeValue start = t / step * step;
        return FrameSpan{start, std::min(start + step, duration)};
    }
    TimeValue length = 0;
    const TimeValue start = SampleStart(movie, t, -fixed1, true, &length);
    const TimeValue next = SampleStart(movie, t, fixed1, false, nullptr);
    FrameSpan span;
    span.start = start >= 0 ? start : 0;
    span.end = next >= 0 ? next : duration;
    if (start >= 0 && length > 0) span.end = std::min(span.end, start + length);
    if (span.end <= t) span.end = next >= 0 ? next : duration;  // t lies in a gap between frames
    // The end is kept past `t`, or stepping forward in StepFrames would stand still.
    span.end = std::clamp(span.end, t + 1, duration);
    return span;
}

TimeValue StepFrames(Movie movie, TimeValue time, long count) {
    if (movie == nullptr) return 0;
    const TimeValue duration = GetMovieDuration(movie);
    TimeValue t = std::clamp<TimeValue>(time, 0, duration);
    for (long i = 0; i < count && t < duration; ++i) t = FrameSpanAt(movie, t).end;
    // One unit before a frame's start lies in the frame before it: from 40 with steps of 20, time
    // 39 gives 20.
    for (long i = 0; i > count && t > 0; --i) t = FrameSpanAt(movie, t - 1).start;
    return std::clamp<TimeValue>(t, 0, duration);
}

// Looks at the first enabled video track alone.
long FrameIndexAt(Movie movie, TimeValue time) {
    if (movie == nullptr) return -1;
    Track track =
        GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType | movieTrackEnabledOnly);
    if (track == nullptr) return -1;
    TimeValue64 mediaTime = 0;
    std::size_t index = 0;
    if (!TrackSampleAtMovieTime(track, time, &mediaTime, &index)) return -1;
    return static_cast<long>(index);
}
