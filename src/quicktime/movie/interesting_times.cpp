// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/interesting_times.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_model.h"

namespace {

constexpr TimeValue64 kNone = SampleTable::kNoPresentationTime;

// What one search looks for and in which direction.
struct Query {
    bool samples = false;      // sample starts
    bool syncSamples = false;  // sync-sample starts
    bool mediaEdits = false;   // starts of segments that show media
    bool trackEdits = false;   // starts of all segments
    bool forward = true;
    bool edgeOK = false;
    TimeValue64 time = 0;

    // Whether `candidate` lies on the searched side of the time asked.
    bool Accepts(TimeValue64 candidate) const {
        if (candidate == time) return edgeOK;
        return forward ? candidate > time : candidate < time;
    }
};

struct Found {
    TimeValue64 time = 0;
    TimeValue64 duration = 0;
};

// Keeps the best answer: the earliest going forward, the latest going
// backward; of equal times the shortest duration.
void Keep(std::optional<Found>& best, const Found& f, bool forward) {
    if (!best || (forward ? f.time < best->time : f.time > best->time) ||
        (f.time == best->time && f.duration < best->duration))
        best = f;
}

// One non-empty segment of a track's edit list, placed in movie time.
class Segment {
  public:
    Segment(TimeValue64 start, const Edit& edit, const MediaObject& media, TimeScale movieScale)
        : start_(start),
          edit_(edit),
          samples_(media.samples),
          movieScale_(movieScale),
          mediaScale_(media.timeScale) {}

    TimeValue64 end() const { return start_ + edit_.duration; }

    // The sample or sync-sample start in this segment nearest to the time
    // asked on the searched side.
    std::optional<Found> Sample(const Query& q, bool syncOnly) const {
        if (samples_.empty()) return std::nullopt;
        // A segment that plays no media forward, or in which no sample
        // begins, still shows one picture: it begins with the segment.
        if (edit_.mediaRate <= 0 || !SampleBeginsInside()) {
            if (syncOnly || !q.Accepts(start_)) return std::nullopt;
            return Found{start_, edit_.duration};
        }
        const TimeValue64 last = MediaAt(edit_.duration - 1);
        TimeValue64 p = kNone;
        if (q.forward) {
            // Movie time of p is past t exactly when p is past the media
            // time shown at t (at t - 1 when t itself counts).
            TimeValue64 before = (q.edgeOK ? q.time - 1 : q.time) - start_;
            TimeValue64 after = before < 0 ? edit_.mediaTime - 1 : MediaAt(before);
            p = samples_.NextPresentationTime(after, syncOnly);
            if (p == kNone || p > last) return std::nullopt;
        } else {
            TimeValue64 upTo = (q.edgeOK ? q.time : q.time - 1) - start_;
            if (upTo < 0) return std::nullopt;
            p = samples_.PresentationTimeAtOrBefore(MediaAt(upTo), syncOnly);
            if (p == kNone || p < edit_.mediaTime) return std::nullopt;
        }
        const TimeValue64 at = MovieTimeOf(p);
        // It lasts until the next sample begins, or the segment ends.
        TimeValue64 next = samples_.NextPresentationTime(p, false);
        TimeValue64 until = next == kNone || next > last ? end() : MovieTimeOf(next);
        return Found{at, until - at};
    }

  private:
    TimeValue64 MediaAt(TimeValue64 offset) const {
        return edit_.mediaTime + MediaAdvance(std::min(offset, edit_.duration - 1), edit_.mediaRate,
                                              movieScale_, mediaScale_);
    }

    bool SampleBeginsInside() const {
        TimeValue64 first = samples_.NextPresentationTime(edit_.mediaTime - 1, false);
        return first != kNone && first <= MediaAt(edit_.duration - 1);
    }

    // The first movie time at which media time `p` (inside the segment) is
    // shown.
    TimeValue64 MovieTimeOf(TimeValue64 p) const {
        const TimeValue64 want = p - edit_.mediaTime;
        if (want <= 0) return start_;
        __int128 num = static_cast<__int128>(want) * fixed1 * movieScale_;
        __int128 den = static_cast<__int128>(edit_.mediaRate) * mediaScale_;
        TimeValue64 u = static_cast<TimeValue64>((num + den - 1) / den);
        // MediaAdvance rounds down twice; settle on the exact first unit.
        auto advance = [&](TimeValue64 v) {
            return MediaAdvance(v, edit_.mediaRate, movieScale_, mediaScale_);
        };
        while (u < edit_.duration && advance(u) < want) ++u;
        while (u > 0 && advance(u - 1) >= want) --u;
        return start_ + u;
    }

    TimeValue64 start_;
    const Edit& edit_;
    const SampleTable& samples_;
    TimeScale movieScale_;
    TimeScale mediaScale_;
};

std::optional<Found> SearchTrack(const TrackObject& track, const Query& q) {
    std::optional<Found> best;
    if (!track.media || !track.movie) return best;
    const auto& edits = track.edits.edits();
    // Segments in the direction of the search: the first one with an
    // answer holds the nearest.
    std::vector<std::pair<TimeValue64, const Edit*>> placed;
    TimeValue64 start = 0;
    for (const Edit& e : edits) {
        placed.emplace_back(start, &e);
        start += e.duration;
    }
    if (!q.forward) std::reverse(placed.begin(), placed.end());
    std::optional<Found> sample;
    for (const auto& [at, edit] : placed) {
        if (q.trackEdits || (q.mediaEdits && !edit->empty()))
            if (q.Accepts(at)) Keep(best, Found{at, edit->duration}, q.forward);
        if (sample || edit->empty() || !(q.samples || q.syncSamples)) continue;
        Segment segment(at, *edit, *track.media, track.movie->timeScale);
        // A sync sample is a sample too: with both asked, samples decide.
        sample = segment.Sample(q, !q.samples);
    }
    if (sample) Keep(best, *sample, q.forward);
    return best;
}

Query MakeQuery(std::int16_t flags, TimeValue time, Fixed rate, bool videoTrack) {
    Query q;
    q.samples = (flags & nextTimeMediaSample) || ((flags & nextTimeStep) && videoTrack);
    q.syncSamples = (flags & nextTimeSyncSample) != 0;
    q.mediaEdits = (flags & nextTimeMediaEdit) != 0;
    q.trackEdits = (flags & nextTimeTrackEdit) != 0;
    q.forward = rate >= 0;
    q.edgeOK = (flags & nextTimeEdgeOK) != 0;
    q.time = time;
    return q;
}

TimeValue Clamp32(TimeValue64 v) {
    return static_cast<TimeValue>(std::clamp<TimeValue64>(v, std::numeric_limits<TimeValue>::min(),
                                                          std::numeric_limits<TimeValue>::max()));
}

void Answer(const std::optional<Found>& best, TimeValue* interestingTime,
            TimeValue* interestingDuration) {
    if (interestingTime) *interestingTime = best ? Clamp32(best->time) : -1;
    if (interestingDuration) *interestingDuration = best ? Clamp32(best->duration) : 0;
}

bool IsVideo(const TrackObject& track) {
    return track.media && track.media->mediaType == VideoMediaType;
}

// Whether the track's media is of one of the types asked for, or has one of
// the characteristics asked for.
bool Wanted(const TrackObject& track, std::int16_t count, const OSType* types) {
    const OSType type = track.media->mediaType;
    for (const OSType* t = types; t != types + count; ++t)
        if (*t == type || (*t == VisualMediaCharacteristic && type == VideoMediaType) ||
            (*t == AudioMediaCharacteristic && type == SoundMediaType))
            return true;
    return false;
}

}  // namespace

void GetMovieNextInterestingTime(Movie movie, std::int16_t interestingTimeFlags,
                                 std::int16_t numMediaTypes, const OSType* whichMediaTypes,
                                 TimeValue time, Fixed rate, TimeValue* interestingTime,
                                 TimeValue* interestingDuration) {
    if (!movie || (numMediaTypes > 0 && !whichMediaTypes)) {
        RecordMoviesError(paramErr);
        Answer(std::nullopt, interestingTime, interestingDuration);
        return;
    }
    std::optional<Found> best;
    for (const auto& track : movie->tracks) {
        if (!track->enabled() || !track->media) continue;
        if (numMediaTypes > 0 && !Wanted(*track, numMediaTypes, whichMediaTypes)) continue;
        Query q = MakeQuery(interestingTimeFlags, time, rate, IsVideo(*track));
        if (auto f = SearchTrack(*track, q)) Keep(best, *f, q.forward);
    }
    RecordMoviesError(noErr);
    Answer(best, interestingTime, interestingDuration);
}

void GetTrackNextInterestingTime(Track track, std::int16_t interestingTimeFlags, TimeValue time,
                                 Fixed rate, TimeValue* interestingTime,
                                 TimeValue* interestingDuration) {
    if (!track) {
        RecordMoviesError(paramErr);
        Answer(std::nullopt, interestingTime, interestingDuration);
        return;
    }
    RecordMoviesError(noErr);
    Answer(SearchTrack(*track, MakeQuery(interestingTimeFlags, time, rate, IsVideo(*track))),
           interestingTime, interestingDuration);
}
