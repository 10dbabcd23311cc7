// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "quicktime/movie/movie_model.h"

// A frame a video track shows: which sample, the media time asked of the
// decoder, and when it is on screen in movie time.
struct ShownFrame {
    std::size_t sample = 0;
    TimeValue64 mediaTime = 0;
    TimeValue64 movieStart = 0;
    TimeValue64 movieDuration = 0;
};

// The frames of the track in movie order, one per sample span inside each
// segment of its edit list (empty segments show nothing and are skipped).
std::vector<ShownFrame> ShownFrames(const TrackObject& track);

// The edit list of a track whose media holds `frames` back to back, each
// lasting its movie duration (media in the movie's time scale): each frame
// at its movie time, an empty segment wherever the source shows nothing,
// and the track as long as `trackEnd`.
EditList EditsOfShownFrames(const std::vector<ShownFrame>& frames, TimeValue64 trackEnd);

// Where the track ends in movie time: its edit list, or its whole media.
TimeValue64 TrackEndTime(const TrackObject& track);

// The first enabled video track of the movie with media (or `onlyTrack`
// when it is one); null when there is none.
const TrackObject* ExportedVideoTrack(Movie movie, Track onlyTrack);
