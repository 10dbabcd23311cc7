#include "quicktime/controller/frame_steps.h"

#include <algorithm>

#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"

namespace {

const TrackObject* FirstVideoTrack(const MovieObject& movie) {
    for (const auto& track : movie.tracks)
        if (track->enabled() && track->media && track->media->mediaType == VideoMediaType &&
            !track->media->samples.empty())
            return track.get();
    return nullptr;
}

// Rounds a media-unit span up to whole movie units, so a step always moves.
TimeValue64 ToMovieUnits(TimeValue64 mediaUnits, TimeScale movieScale, TimeScale mediaScale,
                         Fixed rate) {
    if (mediaScale <= 0 || rate <= 0) return 1;
    const long double units = static_cast<long double>(mediaUnits) * movieScale * fixed1 /
                              (static_cast<long double>(mediaScale) * rate);
    const auto whole = static_cast<TimeValue64>(units);
    return std::max<TimeValue64>(1, units > whole ? whole + 1 : whole);
}

// The same rounded down: how far back in whole movie units a frame began.
TimeValue64 FloorMovieUnits(TimeValue64 mediaUnits, TimeScale movieScale, TimeScale mediaScale,
                            Fixed rate) {
    if (mediaScale <= 0 || rate <= 0) return 0;
    return static_cast<TimeValue64>(static_cast<long double>(mediaUnits) * movieScale * fixed1 /
                                    (static_cast<long double>(mediaScale) * rate));
}

}  // namespace

FrameSpan FrameSpanAt(Movie movie, TimeValue time) {
    if (movie == nullptr) return {};
    const TimeValue duration = GetMovieDuration(movie);
    if (duration <= 0) return {};
    const TimeValue64 t = std::clamp<TimeValue64>(time, 0, duration - 1);
    const TrackObject* track = FirstVideoTrack(*movie);
    if (track == nullptr) {
        const TimeValue64 frame = std::max<TimeValue64>(1, movie->timeScale / 30);
        const TimeValue64 start = t / frame * frame;
        return FrameSpan{static_cast<TimeValue>(start),
                         static_cast<TimeValue>(std::min<TimeValue64>(start + frame, duration))};
    }
    const MediaObject& media = *track->media;
    TimeValue64 segmentStart = 0;
    for (const Edit& edit : track->edits.edits()) {
        const TimeValue64 segmentEnd = segmentStart + edit.duration;
        if (t >= segmentEnd) {
            segmentStart = segmentEnd;
            continue;
        }
        if (edit.empty())
            return FrameSpan{static_cast<TimeValue>(segmentStart),
                             static_cast<TimeValue>(std::min<TimeValue64>(segmentEnd, duration))};
        TimeValue64 mediaTime = 0;
        if (!track->edits.MediaTimeAt(t, movie->timeScale, media.timeScale, mediaTime)) break;
        const std::size_t index = media.samples.SampleAtTime(mediaTime);
        if (index >= media.samples.count()) break;
        const TimeValue64 sampleStart = media.samples[index].startTime;
        const TimeValue64 sampleEnd = sampleStart + media.samples.Duration(index);
        const TimeValue64 back = FloorMovieUnits(mediaTime - sampleStart, movie->timeScale,
                                                 media.timeScale, edit.mediaRate);
        const TimeValue64 ahead =
            ToMovieUnits(sampleEnd - mediaTime, movie->timeScale, media.timeScale, edit.mediaRate);
        FrameSpan span;
        span.start = static_cast<TimeValue>(std::max(segmentStart, t - back));
        span.end = static_cast<TimeValue>(std::min({segmentEnd, t + ahead, TimeValue64{duration}}));
        if (span.end <= span.start) span.end = span.start + 1;
        return span;
    }
    // Past the track's edits: the rest of the movie shows no video frame.
    const TimeValue64 trackEnd = std::min<TimeValue64>(track->edits.Duration(), duration);
    return FrameSpan{static_cast<TimeValue>(std::min(trackEnd, t)), duration};
}

TimeValue StepFrames(Movie movie, TimeValue time, long count) {
    if (movie == nullptr) return 0;
    const TimeValue duration = GetMovieDuration(movie);
    TimeValue t = std::clamp<TimeValue>(time, 0, duration);
    for (long i = 0; i < count && t < duration; ++i) t = FrameSpanAt(movie, t).end;
    for (long i = 0; i > count && t > 0; --i) t = FrameSpanAt(movie, t - 1).start;
    return std::clamp<TimeValue>(t, 0, duration);
}

long FrameIndexAt(Movie movie, TimeValue time) {
    if (movie == nullptr) return -1;
    const TrackObject* track = FirstVideoTrack(*movie);
    if (track == nullptr) return -1;
    TimeValue64 mediaTime = 0;
    std::size_t index = 0;
    if (!TrackSampleAtMovieTime(const_cast<TrackObject*>(track), time, &mediaTime, &index))
        return -1;
    return static_cast<long>(index);
}
