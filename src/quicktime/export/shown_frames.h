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

// The first enabled video track of the movie with media (or `onlyTrack`
// when it is one); null when there is none.
const TrackObject* ExportedVideoTrack(Movie movie, Track onlyTrack);
