// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Track calls: search, creation, header values, references, and the
// insertion of media into a track's edit list.
#include <algorithm>
#include <limits>

#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"

namespace {

// Gate for the handle-taking calls below. It records a result either way, so a call that gets past
// it starts from noErr, and one that fails later records its own code afterwards.
bool Check(const void* handle) {
    RecordMoviesError(handle ? noErr : paramErr);
    return handle != nullptr;
}

// Saturates instead of truncating: a 64-bit time of 2147483648 comes back as 2147483647, where a
// bare cast would wrap to a negative time.
TimeValue Clamp32(TimeValue64 v) {
    return static_cast<TimeValue>(std::clamp<TimeValue64>(v, std::numeric_limits<TimeValue>::min(),
                                                          std::numeric_limits<TimeValue>::max()));
}

}  // namespace

long GetMovieTrackCount(Movie movie) {
    // Null and an empty movie both give 0; only the recorded error tells them apart.
    return Check(movie) ? static_cast<long>(movie->tracks.size()) : 0;
}

Track GetMovieIndTrack(Movie movie, long index) {
    if (!Check(movie)) return nullptr;
    // Indexes are 1-based. The range is tested before the cast below, since index 0 would become
    // -1 and then a huge unsigned subscript.
    if (index < 1 || index > static_cast<long>(movie->tracks.size())) {
        RecordMoviesError(invalidTrack);
        return nullptr;
    }
    return movie->tracks[static_cast<std::size_t>(index - 1)].get();
}

// The index counts only tracks that pass the filters in `flags`, which may be combined. Without
// movieTrackMediaType, `type` is ignored; with it, a track that has no media is skipped.
Track GetMovieIndTrackType(Movie movie, long index, OSType type, std::int32_t flags) {
    if (!Check(movie)) return nullptr;
    long wanted = index;
    for (auto& track : movie->tracks) {
        if ((flags & movieTrackEnabledOnly) && !track->enabled()) continue;
        if ((flags & movieTrackMediaType) && (!track->media || track->media->mediaType != type))
            continue;
        // Reaches 0 at the wanted match. An index of 0 starts at -1 and moves away from 0, so it
        // ends in invalidTrack.
        if (--wanted == 0) return track.get();
    }
    RecordMoviesError(invalidTrack);
    return nullptr;
}

Track NewMovieTrack(Movie movie, Fixed width, Fixed height, std::int16_t volume) {
    if (!Check(movie)) return nullptr;
    if (width < 0 || height < 0) {
        RecordMoviesError(paramErr);
        return nullptr;
    }
    auto track = std::make_unique<TrackObject>();
    track->movie = movie;
    std::uint32_t id = movie->nextTrackId;
    // Tracks may carry ids at or above the movie's counter, so the new id must clear both: with
    // nextTrackId 3 and tracks 1 and 7, the new track gets 8 and the counter becomes 9.
    for (auto& t : movie->tracks) id = std::max(id, t->id + 1);
    track->id = id;
    movie->nextTrackId = id + 1;
    track->width = width;
    track->height = height;
    track->volume = volume;
    // A new movie takes the size of its first picture.
    MovieRect& box = movie->box;
    // Only an empty box is replaced, and only by a track with a real area, so a track of zero size
    // leaves it for a later one. The shift drops the 16 fraction bits: a width of 320.5 gives 320.
    if ((box.right == box.left || box.bottom == box.top) && width > 0 && height > 0) {
        box = MovieRect{0, 0, static_cast<std::int16_t>(height >> 16),
                        static_cast<std::int16_t>(width >> 16)};
    }
    movie->tracks.push_back(std::move(track));
    // The movie owns the track; the caller gets a plain pointer that is valid until the track is
    // disposed. `track` was moved from above, hence back().
    return movie->tracks.back().get();
}

void DisposeMovieTrack(Track track) {
    if (!Check(track)) return;
    MovieObject* movie = track->movie;
    // The erase below destroys the track, so its movie and id are copied out first.
    std::uint32_t id = track->id;
    auto& tracks = movie->tracks;
    tracks.erase(std::remove_if(tracks.begin(), tracks.end(),
                                [&](const auto& t) { return t.get() == track; }),
                 tracks.end());
    // References to the removed track go with it.
    for (auto& t : tracks)
        for (auto& ref : t->references)
            ref.trackIds.erase(std::remove(ref.trackIds.begin(), ref.trackIds.end(), id),
                               ref.trackIds.end());
}

Movie GetTrackMovie(Track track) { return Check(track) ? track->movie : nullptr; }
bool GetTrackEnabled(Track track) { return Check(track) && track->enabled(); }
void SetTrackEnabled(Track track, bool enabled) {
    if (!Check(track)) return;
    // Only the enabled bit changes; the other header flags are kept.
    track->flags = enabled ? (track->flags | kTrackEnabled) : (track->flags & ~kTrackEnabled);
}

void GetTrackDimensions(Track track, Fixed* width, Fixed* height) {
    if (!Check(track)) return;
    if (width) *width = track->width;
    if (height) *height = track->height;
}
TimeValue GetTrackDuration(Track track) {
    return Check(track) ? Clamp32(TrackDuration(*track)) : 0;
}

// References are stored as track ids, grouped by type, and are looked up again in the track's own
// movie, which is why both tracks must share one.
OSErr AddTrackReference(Track track, Track refTrack, OSType refType, long* addedIndex) {
    if (!track || !refTrack || track->movie != refTrack->movie || track == refTrack)
        return SetMoviesError(paramErr);
    TrackReference* ref = nullptr;
    for (auto& r : track->references)
        if (r.type == refType) ref = &r;
    if (!ref) {
        track->references.push_back(TrackReference{refType, {}});
        ref = &track->references.back();
    }
    auto it = std::find(ref->trackIds.begin(), ref->trackIds.end(), refTrack->id);
    // A track already listed is not added twice. With ids {4, 7}, adding 7 reports index 2 and
    // adding 9 reports 3. insert() may reallocate, so `it` is taken from its result.
    if (it == ref->trackIds.end()) it = ref->trackIds.insert(ref->trackIds.end(), refTrack->id);
    if (addedIndex) *addedIndex = static_cast<long>(it - ref->trackIds.begin()) + 1;
    return SetMoviesError(noErr);
}

// Goes from type to id to track; a missing type, an index outside 1..count or an id that no track
// has all end in invalidTrack.
Track GetTrackReference(Track track, OSType refType, long index) {
    if (!Check(track)) return nullptr;
    for (auto& r : track->references) {
        if (r.type != refType) continue;
        if (index < 1 || index > static_cast<long>(r.trackIds.size())) break;
        std::uint32_t id = r.trackIds[static_cast<std::size_t>(index - 1)];
        for (auto& t : track->movie->tracks)
            if (t->id == id) return t.get();
        break;
    }
    RecordMoviesError(invalidTrack);
    return nullptr;
}

long GetTrackReferenceCount(Track track, OSType refType) {
    if (!Check(track)) return 0;
    for (auto& r : track->references)
        if (r.type == refType) return static_cast<long>(r.trackIds.size());
    return 0;
}

// `trackStart` is in movie units, `mediaTime` and `mediaDuration` in media units. The span must
// lie within the samples already in the media.
OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime,
                           TimeValue mediaDuration, Fixed mediaRate) {
    if (!track || !track->media) return SetMoviesError(track ? invalidMedia : paramErr);
    MediaObject& media = *track->media;
    if (mediaTime < 0 || mediaDuration < 0 || mediaRate <= 0 ||
        static_cast<TimeValue64>(mediaTime) + mediaDuration > media.samples.duration())
        return SetMoviesError(invalidDuration);
    if (mediaDuration == 0) return SetMoviesError(noErr);
    TimeScale movieScale = track->movie->timeScale;
    // A negative start appends at the track's current end.
    TimeValue64 at = trackStart < 0 ? TrackDuration(*track) : trackStart;
    // Movie units for the media span at this rate, rounded up so a span that
    // does not divide evenly still shows its last sample.
    __int128 scaled = static_cast<__int128>(mediaDuration) * movieScale * fixed1;
    // The product of two durations and a 16.16 rate can exceed 64 bits, hence __int128. For 1001
    // units of a 30000-scale media in a 600-scale movie at rate 1, the quotient is 20.02, and
    // adding denom - 1 before dividing makes it 21.
    __int128 denom = static_cast<__int128>(media.timeScale) * mediaRate;
    TimeValue64 duration = static_cast<TimeValue64>((scaled + denom - 1) / denom);
    Edit edit{duration, mediaTime, mediaRate};
    return SetMoviesError(track->edits.Insert(at, {edit}, movieScale, media.timeScale));
}

// Maps movie time through the edit list to media time, then to a sample. Both outputs are optional
// and are left unwritten when the answer is false.
bool TrackSampleAtMovieTime(Track track, TimeValue64 movieTime, TimeValue64* mediaTime,
                            std::size_t* sampleIndex) {
    if (!Check(track) || !track->media) return false;
    const MediaObject& media = *track->media;
    TimeValue64 t = 0;
    if (!track->edits.MediaTimeAt(movieTime, track->movie->timeScale, media.timeScale, t))
        return false;
    // The sample drawn then: found by presentation time, so that with
    // B-frames it is the picture shown and at the last frame times there is
    // one.
    std::size_t index = media.samples.SampleShownAt(t);
    // SampleShownAt answers count() for an empty table, which is not a usable index.
    if (index >= media.samples.count()) return false;
    if (mediaTime) *mediaTime = t;
    if (sampleIndex) *sampleIndex = index;
    return true;
}
