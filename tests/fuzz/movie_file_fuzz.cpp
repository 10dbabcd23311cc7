// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The movie-file reader on hostile bytes: any input gives a movie or an
// error, never a crash, a hang or an allocation beyond what the input can
// hold. A movie that is read is also written again and its samples read,
// since the writer and sample reads walk what the reader built; so do the
// lookups by presentation time, the interesting times and the atom dump.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quicktime/atoms/atom_dump.h"
#include "quicktime/atoms/movie_reader.h"
#include "quicktime/atoms/movie_writer.h"
#include "quicktime/movie/interesting_times.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto source = std::make_shared<MemoryDataSource>(std::vector<std::uint8_t>(data, data + size));
    (void)DumpAtomTree(*source);
    std::unique_ptr<MovieObject> movie;
    if (ReadMovie(source, movie) != noErr) return 0;
    std::vector<const TrackObject*> tracks;
    std::vector<std::vector<std::uint64_t>> offsets;
    std::vector<std::uint8_t> bytes;
    for (const auto& t : movie->tracks) {
        tracks.push_back(t.get());
        offsets.emplace_back();
        if (!t->media) continue;
        const SampleTable& s = t->media->samples;
        for (std::size_t i = 0; i < s.count(); ++i) {
            offsets.back().push_back(s[i].offset);
            (void)s.ReadSample(i, bytes);
            (void)s.SampleAtTime(s[i].startTime);
            (void)s.SyncSampleAtOrBefore(i);
            (void)s.SampleShownAt(s.PresentationTime(i));
            (void)s.NextPresentationTime(s.PresentationTime(i), i % 2 == 0);
        }
        TimeValue64 media = 0;
        (void)t->edits.MediaTimeAt(0, movie->timeScale, t->media->timeScale, media);
    }
    // A few steps each way, as the controller takes them.
    for (Fixed rate : {fixed1, -fixed1}) {
        TimeValue t = rate > 0 ? 0 : static_cast<TimeValue>(MovieDuration(*movie));
        for (int step = 0; step < 64 && t >= 0; ++step)
            GetMovieNextInterestingTime(movie.get(), nextTimeMediaSample | nextTimeSyncSample, 0,
                                        nullptr, t, rate, &t, nullptr);
    }
    (void)BuildMovieAtom(*movie, tracks, offsets, false, 0);
    return 0;
}
