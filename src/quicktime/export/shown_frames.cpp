#include "quicktime/export/shown_frames.h"

#include <algorithm>

std::vector<ShownFrame> ShownFrames(const TrackObject& track) {
    std::vector<ShownFrame> frames;
    if (!track.media || !track.movie) return frames;
    const SampleTable& table = track.media->samples;
    const TimeScale movieScale = track.movie->timeScale;
    const TimeScale mediaScale = track.media->timeScale;
    TimeValue64 segmentStart = 0;
    for (const Edit& edit : track.edits.edits()) {
        if (!edit.empty()) {
            const TimeValue64 mediaStart = edit.mediaTime;
            const TimeValue64 mediaEnd =
                mediaStart + ConvertTimeScale(edit.duration, movieScale, mediaScale);
            for (std::size_t i = table.SampleAtTime(mediaStart); i < table.count(); ++i) {
                const Sample sample = table[i];
                const TimeValue64 start = std::max(sample.startTime, mediaStart);
                if (start >= mediaEnd) break;
                const TimeValue64 end =
                    std::min<TimeValue64>(sample.startTime + table.Duration(i), mediaEnd);
                const TimeValue64 movieStart =
                    segmentStart + ConvertTimeScale(start - mediaStart, mediaScale, movieScale);
                const TimeValue64 movieEnd =
                    segmentStart + ConvertTimeScale(end - mediaStart, mediaScale, movieScale);
                if (movieEnd <= movieStart) continue;
                frames.push_back({i, start, movieStart, movieEnd - movieStart});
            }
        }
        segmentStart += edit.duration;
    }
    return frames;
}

const TrackObject* ExportedVideoTrack(Movie movie, Track onlyTrack) {
    if (!movie) return nullptr;
    for (const auto& track : movie->tracks) {
        if (onlyTrack ? track.get() != onlyTrack : !track->enabled()) continue;
        if (track->media && track->media->mediaType == VideoMediaType &&
            !track->media->samples.empty())
            return track.get();
    }
    return nullptr;
}
