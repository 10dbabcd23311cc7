// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/movie/movie_types.h"

// Where frames begin and end in movie time, from the movie's interesting
// times of its video samples (presentation times through the edit lists):
// what stepping a frame and scheduling the next drawn frame need. A movie
// without video has frames of a thirtieth of a second.

struct FrameSpan {
    TimeValue start = 0;
    TimeValue end = 0;  // the next frame's start (or the movie's end)
};

// The frame shown at `time` (kept within the movie).
FrameSpan FrameSpanAt(Movie movie, TimeValue time);

// The time `count` frames after (count > 0) or before (count < 0) the frame
// shown at `time`, kept to [0, duration].
TimeValue StepFrames(Movie movie, TimeValue time, long count);

// The index of the video sample shown at `time`, or -1 when none is, for
// telling whether the picture changed between two times.
long FrameIndexAt(Movie movie, TimeValue time);
