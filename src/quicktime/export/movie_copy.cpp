// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/movie_copy.h"

#include <algorithm>

// Builds new movie and track objects out of the fields of existing ones. A caller starts with
// NewMovieLike, which leaves the track list empty, and then adds tracks to the result. Both track
// functions begin with AddTrackHeaderLike and differ in the media: CopyTrackInto duplicates the
// whole media object, NewTrackLike starts an empty one. The movie owns its tracks through
// pointers, so a returned reference stays valid while further tracks are added.
std::unique_ptr<MovieObject> NewMovieLike(const MovieObject& from) {
    auto movie = std::make_unique<MovieObject>();
    movie->timeScale = from.timeScale;
    movie->preferredRate = from.preferredRate;
    movie->preferredVolume = from.preferredVolume;
    movie->volume = from.volume;
    movie->matrix = from.matrix;
    movie->box = from.box;
    movie->posterTime = from.posterTime;
    movie->previewTime = from.previewTime;
    movie->previewDuration = from.previewDuration;
    movie->selectionTime = from.selectionTime;
    movie->selectionDuration = from.selectionDuration;
    movie->playHints = from.playHints;
    movie->active = true;
    movie->creationTime = from.creationTime;
    movie->nextTrackId = from.nextTrackId;
    movie->userData = from.userData;
    movie->extraAtoms = from.extraAtoms;
    return movie;
}

namespace {

TrackObject& AddTrackHeaderLike(const TrackObject& like, MovieObject& into) {
    auto track = std::make_unique<TrackObject>();
    track->movie = &into;
    track->id = like.id;
    track->flags = like.flags;
    track->layer = like.layer;
    track->alternateGroup = like.alternateGroup;
    track->volume = like.volume;
    track->matrix = like.matrix;
    track->width = like.width;
    track->height = like.height;
    track->creationTime = like.creationTime;
    track->edits = like.edits;
    // Keeps the counter above each id added: with nextTrackId at 3, adding id 5 moves it to 6,
    // while adding id 2 leaves it at 3.
    into.nextTrackId = std::max(into.nextTrackId, like.id + 1);
    into.tracks.push_back(std::move(track));
    return *into.tracks.back();
}

}  // namespace

TrackObject& CopyTrackInto(const TrackObject& from, MovieObject& into) {
    TrackObject& track = AddTrackHeaderLike(from, into);
    track.references = from.references;
    track.userData = from.userData;
    track.extraAtoms = from.extraAtoms;
    if (from.media) {
        track.media = std::make_unique<MediaObject>(*from.media);
        // The copied media still points back at the source's track, so the link must be set to the
        // new one.
        track.media->track = &track;
    }
    return track;
}

// Unlike CopyTrackInto, leaves references, user data and extra atoms behind. Without source media,
// only the time scale and the track link are set.
TrackObject& NewTrackLike(const TrackObject& like, MovieObject& into, TimeScale timeScale) {
    TrackObject& track = AddTrackHeaderLike(like, into);
    track.media = std::make_unique<MediaObject>();
    track.media->track = &track;
    track.media->timeScale = timeScale;
    if (like.media) {
        track.media->mediaType = like.media->mediaType;
        track.media->language = like.media->language;
        track.media->handlerName = like.media->handlerName;
        track.media->mediaInfoHeader = like.media->mediaInfoHeader;
    }
    return track;
}
