// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Editing by reference: segments of edit lists and shared sample references.
#include "quicktime/movie/movie_edits.h"

#include <algorithm>
#include <map>

#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movie_progress.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/movie_sound.h"

// Copies, inserts, deletes and restores stretches of movies by changing edit lists and sample
// references. InsertMovieSegment does the work behind copying and pasting: it takes pieces of the
// source's edit lists, finds or makes a track for each and inserts the rewritten edits. Cut, clear
// and paste combine it with DeleteMovieSegment, working on the movie's selection. Changes to a
// movie's edits stop its sound first. An edit state holds cloned tracks together with selection,
// position and time scale, and UseMovieEditState clones them again, so one state can be restored
// repeatedly until it is disposed of.
struct MovieEditStateObject {
    std::vector<std::unique_ptr<TrackObject>> tracks;
    TimeValue64 selectionTime = 0, selectionDuration = 0, currentTime = 0;
    TimeScale timeScale = 600;
    std::uint32_t nextTrackId = 1;
};

namespace {

std::unique_ptr<TrackObject> CloneTrack(const TrackObject& t) {
    auto c = std::make_unique<TrackObject>();
    c->movie = t.movie;
    c->id = t.id;
    c->flags = t.flags;
    c->layer = t.layer;
    c->alternateGroup = t.alternateGroup;
    c->volume = t.volume;
    c->matrix = t.matrix;
    c->width = t.width;
    c->height = t.height;
    c->creationTime = t.creationTime;
    c->modificationTime = t.modificationTime;
    c->edits = t.edits;
    c->references = t.references;
    c->userData = t.userData;
    c->extraAtoms = t.extraAtoms;
    if (t.media) {
        c->media = std::make_unique<MediaObject>(*t.media);
        // The copied media still points at the original track and must be turned to its new owner.
        c->media->track = c.get();
    }
    return c;
}

// Media units shown by `movieUnits` of a segment.
TimeValue64 MediaSpan(const Edit& e, TimeScale movieScale, TimeScale mediaScale) {
    // The product with the 16.16 rate is formed in 128 bits, so it cannot overflow. One second at
    // movie scale 600 (600 units) is 30000 units at media scale 30000; at rate 2.0 it shows 60000.
    __int128 media = ConvertTimeScale(e.duration, movieScale, mediaScale);
    return static_cast<TimeValue64>(media * e.mediaRate / fixed1);
}

// The track of `dst` that takes material of `srcTrack`: the same track when
// editing a movie into itself, else the first unused one with the same media
// type and time scale.
TrackObject* MatchingTrack(MovieObject& dst, const TrackObject& srcTrack,
                           const std::vector<TrackObject*>& used) {
    // Keeps two source tracks of the same kind, such as two sound tracks, from ending up in one
    // destination track.
    auto unused = [&](TrackObject* t) {
        return std::find(used.begin(), used.end(), t) == used.end();
    };
    if (srcTrack.movie == &dst) return const_cast<TrackObject*>(&srcTrack);
    for (auto& t : dst.tracks) {
        if (!t->media || !unused(t.get())) continue;
        // ReferenceSamples appends sample durations unconverted, so the time scales have to be
        // equal and not merely convertible.
        if (t->media->mediaType == srcTrack.media->mediaType &&
            t->media->timeScale == srcTrack.media->timeScale)
            return t.get();
    }
    return nullptr;
}

TrackObject* NewTrackLike(MovieObject& dst, const TrackObject& src) {
    TrackObject* t = NewMovieTrack(&dst, src.width, src.height, src.volume);
    if (!t) return nullptr;
    t->flags = src.flags;
    t->layer = src.layer;
    t->alternateGroup = src.alternateGroup;
    t->matrix = src.matrix;
    t->userData = src.userData;
    // The new media starts without samples or descriptions; ReferenceSamples adds those the
    // segment needs.
    MediaObject* m = NewTrackMedia(t, src.media->mediaType, src.media->timeScale);
    m->language = src.media->language;
    m->quality = src.media->quality;
    m->handlerName = src.media->handlerName;
    m->mediaInfoHeader = src.media->mediaInfoHeader;
    return t;
}

// Adds to `dst` references to the samples of `src` that the segment needs
// (from the sync sample before it to the sample before the next sync
// sample after it, so it decodes), and answers the segment rewritten for
// `dst`.
Edit ReferenceSamples(const MediaObject& src, MediaObject& dst, const Edit& e, TimeScale movieScale,
                      std::map<std::uint16_t, std::uint16_t>& descriptions) {
    const SampleTable& from = src.samples;
    // At least 1, because a rate of 0 gives a span of 0 and span - 1 below would then fall before
    // the segment's own media time.
    TimeValue64 span = std::max<TimeValue64>(1, MediaSpan(e, movieScale, src.timeScale));
    std::size_t first = from.SampleAtTime(e.mediaTime);
    // A segment starting past the last sample has nothing to refer to and becomes an empty edit
    // (media time -1) of the same length.
    if (first >= from.count()) return Edit{e.duration, -1, fixed1};
    // With sync samples at 0, 10 and 20 and a segment showing 12 to 14, the samples referred to
    // are 10 to 19.
    first = from.SyncSampleAtOrBefore(first);
    std::size_t last = from.SampleAtTime(e.mediaTime + span - 1);
    if (last >= from.count()) last = from.count() - 1;
    while (last + 1 < from.count() && !from.IsSync(last + 1)) ++last;

    // Taken before anything is appended: this is where sample `first` will begin in `dst`.
    TimeValue64 base = dst.samples.duration();
    for (std::size_t i = first; i <= last; ++i) {
        const Sample& s = from[i];
        // Descriptions are numbered separately in each table. The map remembers each translation,
        // so the search by content below runs once per description and identical ones are shared.
        auto it = descriptions.find(s.descriptionIndex);
        if (it == descriptions.end()) {
            const SampleDescription& d = *from.Description(s.descriptionIndex);
            std::uint16_t index = 0;
            for (std::size_t k = 0; k < dst.samples.descriptions().size(); ++k)
                if (dst.samples.descriptions()[k].bytes == d.bytes)
                    index = static_cast<std::uint16_t>(k + 1);
            // Indexes count from 1, so 0 means that no equal description was found.
            if (index == 0) index = dst.samples.AddDescription(d);
            it = descriptions.emplace(s.descriptionIndex, index).first;
        }
        (void)dst.samples.Append(from.SourceOf(i), s.offset, s.size, from.Duration(i), it->second,
                                 from.IsSync(i), s.compositionOffset);
    }
    // Keeps the distance from the first sample taken: if that began at 1000, the segment at 1200
    // and base is 5000, the new media time is 5200.
    return Edit{e.duration, base + (e.mediaTime - from[first].startTime), e.mediaRate};
}

}  // namespace

OSErr InsertMovieSegment(Movie src, Movie dst, TimeValue srcIn, TimeValue srcDuration,
                         TimeValue dstIn) {
    if (!src || !dst || srcIn < 0 || srcDuration < 0 || dstIn < 0) return SetMoviesError(paramErr);
    // Cut to what the source has: 500 units asked at 800 of a movie 1000 long give 200. A start at
    // or past the end gives nothing to insert, which counts as success.
    TimeValue64 span = std::min<TimeValue64>(srcDuration, MovieDuration(*src) - srcIn);
    if (span <= 0) return SetMoviesError(noErr);
    StopMovieSound(dst);  // its sound reads the samples and edits changed here
    MovieProgress progress(dst, progressOpInsertMovieSegment);
    if (OSErr err = progress.Begin(); err != noErr) return SetMoviesError(err);

    // Take every segment before anything changes: src may be dst.
    struct Piece {
        TrackObject* srcTrack;
        std::vector<Edit> edits;
    };
    std::vector<Piece> pieces;
    for (auto& t : src->tracks) {
        if (!t->media) continue;
        std::vector<Edit> edits = t->edits.Copy(srcIn, span, src->timeScale, t->media->timeScale);
        TimeValue64 covered = 0;
        for (const Edit& e : edits) covered += e.duration;
        // Every piece is padded to the full span, so all tracks move by the same amount: one that
        // covers 600 of 1000 gets an empty edit of 400.
        if (covered < span) edits.push_back(Edit{span - covered, -1, fixed1});
        pieces.push_back(Piece{t.get(), std::move(edits)});
    }
    TimeValue64 dstSpan = ConvertTimeScale(span, src->timeScale, dst->timeScale);
    std::vector<TrackObject*> used;
    std::size_t done = 0;
    for (Piece& piece : pieces) {
        TrackObject* target = MatchingTrack(*dst, *piece.srcTrack, used);
        if (!target) target = NewTrackLike(*dst, *piece.srcTrack);
        if (!target) return SetMoviesError(memFullErr);
        used.push_back(target);
        std::vector<Edit> edits;
        // A translation holds only between one pair of sample tables, so each track starts with an
        // empty map.
        std::map<std::uint16_t, std::uint16_t> descriptions;
        for (const Edit& e : piece.edits) {
            Edit converted = e;
            // Segment durations are in movie units and are converted between the movies' scales:
            // 300 at 600 becomes 500 at 1000. Media times stay in media units.
            converted.duration = ConvertTimeScale(e.duration, src->timeScale, dst->timeScale);
            // Within the same media the samples are already there, so the segment keeps its media
            // time and only the edit list grows.
            if (!e.empty() && target->media.get() != piece.srcTrack->media.get()) {
                Edit mapped = ReferenceSamples(*piece.srcTrack->media, *target->media, e,
                                               src->timeScale, descriptions);
                converted.mediaTime = mapped.mediaTime;
                converted.mediaRate = mapped.mediaRate;
            }
            edits.push_back(converted);
        }
        if (OSErr err =
                target->edits.Insert(dstIn, edits, dst->timeScale, target->media->timeScale);
            err != noErr)
            return SetMoviesError(err);
        if (OSErr err = progress.Update(++done, pieces.size()); err != noErr)
            return SetMoviesError(err);
    }
    // Tracks that got nothing make room, so they stay in step with the rest.
    for (auto& t : dst->tracks) {
        if (std::find(used.begin(), used.end(), t.get()) != used.end() || !t->media) continue;
        // A track that ends at or before dstIn shows nothing later that would have to move.
        if (dstIn < TrackDuration(*t))
            (void)t->edits.Insert(dstIn, {Edit{dstSpan, -1, fixed1}}, dst->timeScale,
                                  t->media->timeScale);
    }
    return SetMoviesError(noErr);
}

OSErr DeleteMovieSegment(Movie movie, TimeValue startTime, TimeValue duration) {
    if (!movie || startTime < 0 || duration < 0) return SetMoviesError(paramErr);
    StopMovieSound(movie);
    for (auto& t : movie->tracks) {
        // A track without media has no scale of its own; the movie's fills the argument.
        TimeScale mediaScale = t->media ? t->media->timeScale : movie->timeScale;
        if (OSErr err = t->edits.Delete(startTime, duration, movie->timeScale, mediaScale);
            err != noErr)
            return SetMoviesError(err);
    }
    // The movie may have become shorter, and the current time must not lie beyond its new end.
    movie->currentTime = std::min(movie->currentTime, MovieDuration(*movie));
    return SetMoviesError(noErr);
}

Movie CopyMovieSegment(Movie movie, TimeValue startTime, TimeValue duration) {
    if (!movie || startTime < 0 || duration < 0) {
        RecordMoviesError(paramErr);
        return nullptr;
    }
    Movie copy = NewMovie(newMovieActive);
    // The scale has to be set before the insertion, which converts every duration to it.
    copy->timeScale = movie->timeScale;
    copy->preferredRate = movie->preferredRate;
    copy->preferredVolume = movie->preferredVolume;
    copy->volume = movie->volume;
    copy->matrix = movie->matrix;
    copy->box = movie->box;
    copy->userData = movie->userData;
    if (OSErr err = InsertMovieSegment(movie, copy, startTime, duration, 0); err != noErr) {
        DisposeMovie(copy);
        // Recorded after the disposal, so that the insertion's error is the last one recorded.
        RecordMoviesError(err);
        return nullptr;
    }
    return copy;
}

Movie CopyMovieSelection(Movie movie) {
    if (!movie) {
        RecordMoviesError(paramErr);
        return nullptr;
    }
    // No selection is not an error: the null result comes with noErr, which tells it apart from a
    // failure.
    if (movie->selectionDuration <= 0) {
        RecordMoviesError(noErr);
        return nullptr;
    }
    return CopyMovieSegment(movie, static_cast<TimeValue>(movie->selectionTime),
                            static_cast<TimeValue>(movie->selectionDuration));
}

Movie CutMovieSelection(Movie movie) {
    // The copy is made before anything is removed, so when it fails or there is no selection the
    // movie keeps its contents.
    Movie copy = CopyMovieSelection(movie);
    if (copy) {
        ClearMovieSelection(movie);
        RecordMoviesError(noErr);
    }
    return copy;
}

void ClearMovieSelection(Movie movie) {
    if (!movie) {
        RecordMoviesError(paramErr);
        return;
    }
    if (movie->selectionDuration <= 0) {
        RecordMoviesError(noErr);
        return;
    }
    OSErr err = DeleteMovieSegment(movie, static_cast<TimeValue>(movie->selectionTime),
                                   static_cast<TimeValue>(movie->selectionDuration));
    if (err != noErr) return;
    // The selection shrinks to a point at selectionTime, and the current time moves there too, or
    // to the movie's end if that is now earlier.
    movie->selectionDuration = 0;
    movie->currentTime = std::min(movie->selectionTime, MovieDuration(*movie));
}

void PasteMovieSelection(Movie movie, Movie src) {
    if (!movie || !src) {
        RecordMoviesError(paramErr);
        return;
    }
    // With a selection, the paste replaces it and goes in at its start; without one, it goes in at
    // the current time. This is read first because clearing resets the selection's duration.
    TimeValue64 at = movie->selectionDuration > 0 ? movie->selectionTime : movie->currentTime;
    if (movie->selectionDuration > 0) {
        ClearMovieSelection(movie);
        // ClearMovieSelection returns nothing, so its outcome is read from the recorded error.
        if (GetMoviesError() != noErr) return;
    }
    TimeValue64 length = MovieDuration(*src);
    if (InsertMovieSegment(src, movie, 0, static_cast<TimeValue>(length),
                           static_cast<TimeValue>(at)) != noErr)
        return;
    movie->selectionTime = at;
    // The pasted material becomes the selection. Its length was measured in the source's units, so
    // 600 at scale 600 selects 1000 at scale 1000.
    movie->selectionDuration = ConvertTimeScale(length, src->timeScale, movie->timeScale);
}

MovieEditState NewMovieEditState(Movie movie) {
    if (!movie) {
        RecordMoviesError(paramErr);
        return nullptr;
    }
    auto* state = new MovieEditStateObject;
    // The tracks are cloned and not shared, so later edits of the movie leave the state as it was.
    // The caller owns the state until DisposeMovieEditState.
    for (auto& t : movie->tracks) state->tracks.push_back(CloneTrack(*t));
    state->selectionTime = movie->selectionTime;
    state->selectionDuration = movie->selectionDuration;
    state->currentTime = movie->currentTime;
    state->timeScale = movie->timeScale;
    state->nextTrackId = movie->nextTrackId;
    RecordMoviesError(noErr);
    return state;
}

OSErr UseMovieEditState(Movie movie, MovieEditState state) {
    if (!movie || !state) return SetMoviesError(paramErr);
    // The saved times and edits are in units of the movie's time scale and are restored without
    // conversion.
    if (state->timeScale != movie->timeScale) return SetMoviesError(paramErr);
    StopMovieSound(movie);
    // Tracks that still exist keep their identity (handles stay valid).
    std::vector<std::unique_ptr<TrackObject>> restored;
    for (const auto& saved : state->tracks) {
        std::unique_ptr<TrackObject> clone = CloneTrack(*saved);
        // Tracks matched earlier in this loop have been moved out and left null pointers behind,
        // hence the test of `t`.
        auto it = std::find_if(movie->tracks.begin(), movie->tracks.end(),
                               [&](const auto& t) { return t && t->id == saved->id; });
        if (it != movie->tracks.end()) {
            std::unique_ptr<TrackObject> existing = std::move(*it);
            // Set aside because the assignment below replaces the media pointer. The saved
            // contents are then moved into this old object, so a Media the caller holds stays
            // valid.
            std::unique_ptr<MediaObject> oldMedia = std::move(existing->media);
            *existing = std::move(*clone);
            if (oldMedia && existing->media) {
                *oldMedia = std::move(*existing->media);
                existing->media = std::move(oldMedia);
            }
            clone = std::move(existing);
        }
        clone->movie = movie;
        // The contents moved in still point at the temporary clone, which is gone by now.
        if (clone->media) clone->media->track = clone.get();
        restored.push_back(std::move(clone));
    }
    // Tracks added since the state was taken are not in `restored` and are destroyed here, so
    // pointers to them end with this line.
    movie->tracks = std::move(restored);
    movie->selectionTime = state->selectionTime;
    movie->selectionDuration = state->selectionDuration;
    movie->currentTime = state->currentTime;
    // The counter never goes back: if the state has 3 and the movie has reached 5, it stays 5, so
    // ids handed out since are not given again.
    movie->nextTrackId = std::max(movie->nextTrackId, state->nextTrackId);
    return SetMoviesError(noErr);
}

void DisposeMovieEditState(MovieEditState state) {
    RecordMoviesError(noErr);
    delete state;
}
