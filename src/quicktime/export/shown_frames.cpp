// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/shown_frames.h"

#include <algorithm>

// Converts between a track's edit list and a flat list of the frames it puts on screen.
// ShownFrames cuts each segment into sample spans in movie time; once those frames are stored back
// to back in a new media, EditsOfShownFrames rebuilds the segments around them. Both use the
// movie's time scale, and TrackEndTime supplies the end that keeps trailing emptiness.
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
                // The segment may begin inside a sample: one covering 100 to 120 in a segment from
                // 110 is shown from 110, for 10 units.
                const TimeValue64 start = std::max(sample.startTime, mediaStart);
                if (start >= mediaEnd) break;
                const TimeValue64 end =
                    std::min<TimeValue64>(sample.startTime + table.Duration(i), mediaEnd);
                const TimeValue64 movieStart =
                    segmentStart + ConvertTimeScale(start - mediaStart, mediaScale, movieScale);
                // Both ends are converted from the segment's start, so rounding does not add up
                // from frame to frame.
                const TimeValue64 movieEnd =
                    segmentStart + ConvertTimeScale(end - mediaStart, mediaScale, movieScale);
                // A span too short for one movie unit rounds to nothing and is dropped.
                if (movieEnd <= movieStart) continue;
                frames.push_back({i, start, movieStart, movieEnd - movieStart});
            }
        }
        segmentStart += edit.duration;
    }
    return frames;
}

EditList EditsOfShownFrames(const std::vector<ShownFrame>& frames, TimeValue64 trackEnd) {
    std::vector<Edit> edits;
    TimeValue64 movieAt = 0, mediaAt = 0;
    for (const ShownFrame& frame : frames) {
        // Media time -1 marks an empty segment. Frames at 0-20 and 50-70 with a track end of 100
        // give 20 from media 0, 30 empty, 20 from media 20, 30 empty.
        if (frame.movieStart > movieAt) edits.push_back({frame.movieStart - movieAt, -1, fixed1});
        // Frames that follow each other on screen continue one segment.
        if (edits.empty() || edits.back().empty()) edits.push_back({0, mediaAt, fixed1});
        edits.back().duration += frame.movieDuration;
        movieAt = frame.movieStart + frame.movieDuration;
        mediaAt += frame.movieDuration;
    }
    if (trackEnd > movieAt) edits.push_back({trackEnd - movieAt, -1, fixed1});
    EditList list;
    for (const Edit& edit : edits) list.Append(edit);
    return list;
}

TimeValue64 TrackEndTime(const TrackObject& track) {
    if (!track.edits.empty()) return track.edits.Duration();
    if (!track.media || !track.movie) return 0;
    return ConvertTimeScale(track.media->samples.duration(), track.media->timeScale,
                            track.movie->timeScale);
}

const TrackObject* ExportedVideoTrack(Movie movie, Track onlyTrack) {
    if (!movie) return nullptr;
    for (const auto& track : movie->tracks) {
        // A track named by the caller is accepted even when disabled.
        if (onlyTrack ? track.get() != onlyTrack : !track->enabled()) continue;
        if (track->media && track->media->mediaType == VideoMediaType &&
            !track->media->samples.empty())
            return track.get();
    }
    return nullptr;
}
