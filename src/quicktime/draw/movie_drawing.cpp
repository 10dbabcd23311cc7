// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/draw/movie_drawing.h"

#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "quicktime/codec/video_track_decoder.h"
#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_model.h"

namespace {

// What a movie keeps for drawing, in its render state: a decoder per
// video track, and what it drew last so MoviesTask can tell whether
// anything changed.
struct MovieRenderState {
    struct TrackDecoder {
        const MediaObject* media = nullptr;  // checked: a track id is never reused
        VideoTrackDecoder decoder;
    };
    std::map<std::uint32_t, TrackDecoder> decoders;  // by track id
    bool drawn = false;
    bool updateAsked = false;
    TimeValue64 drawnTime = 0;
    MovieRect drawnBox;
    void* drawnPort = nullptr;
};

// Made on first use and kept by the movie without its type, so the cast holds only as long as
// nothing else is put in renderState.
MovieRenderState& RenderStateOf(MovieObject& movie) {
    if (!movie.renderState) movie.renderState = std::make_shared<MovieRenderState>();
    return *static_cast<MovieRenderState*>(movie.renderState.get());
}

// A track without samples is left out here, so it neither adds to the natural size nor gets a
// decoder.
bool IsVisual(const TrackObject& track) {
    return track.enabled() && track.media && track.media->mediaType == VideoMediaType &&
           !track.media->samples.empty();
}

// The movie's natural size: the largest of its visual tracks.
QSize NaturalSize(const MovieObject& movie) {
    QSize size;
    for (const auto& track : movie.tracks) {
        if (!IsVisual(*track)) continue;
        // Sizes are 16.16 fixed point: 0x01400000 is 320 pixels. Width and height grow separately,
        // so tracks of 320x100 and 200x240 give 320x240.
        size = size.expandedTo(QSize(track->width >> 16, track->height >> 16));
    }
    return size;
}

// A movie without a port follows the current one, looked up at each call, so MoviesTask sees a
// change of current port as a change of the movie's.
CGrafPtr PortOf(const MovieObject& movie) {
    CGrafPtr port = static_cast<CGrafPtr>(movie.port);
    if (port == nullptr) GetPort(&port);
    return port;
}

OSErr Draw(MovieObject& movie) {
    MovieRenderState& state = RenderStateOf(movie);
    CGrafPtr port = PortOf(movie);
    QImage* pixels = GetPortPixels(port);
    const MovieRect box = movie.box;
    // Noted before anything can fail or return early: a movie with nothing to show, or a picture
    // that cannot be decoded, is then not tried again at each MoviesTask until something changes
    // or UpdateMovie asks.
    state.drawn = true;
    state.updateAsked = false;
    state.drawnTime = movie.currentTime;
    state.drawnBox = box;
    state.drawnPort = port;
    const QSize natural = NaturalSize(movie);
    if (pixels == nullptr || natural.isEmpty() || box.right <= box.left || box.bottom <= box.top)
        return noErr;

    std::vector<TrackObject*> visual;
    for (const auto& track : movie.tracks)
        if (IsVisual(*track)) visual.push_back(track.get());
    // Higher layers lie behind: draw them first.
    std::stable_sort(visual.begin(), visual.end(), [](const TrackObject* a, const TrackObject* b) {
        // The sort is stable, so of two tracks on the same layer the later one in the movie draws
        // on top.
        return a->layer > b->layer;
    });

    // The same scale serves all tracks: a box 640 wide over a natural width of 320 doubles each
    // track's width.
    const double scaleX = double(box.right - box.left) / natural.width();
    const double scaleY = double(box.bottom - box.top) / natural.height();
    const QRect clip = ToQRect(box);
    // Begun for the first picture that needs it: none paints while a
    // picture is converted into the pixels.
    std::optional<QPainter> painter;
    OSErr result = noErr;
    for (TrackObject* track : visual) {
        const MediaObject& media = *track->media;
        TimeValue64 mediaTime = 0;
        if (!track->edits.MediaTimeAt(movie.currentTime, movie.timeScale, media.timeScale,
                                      mediaTime))
            continue;  // nothing shown on this track now
        auto& entry = state.decoders[track->id];
        // A decoder made for other media must not be used again, so the whole entry is dropped and
        // a new one made.
        if (entry.media != &media) {
            state.decoders.erase(track->id);
            auto& fresh = state.decoders[track->id];
            fresh.media = &media;
        }
        // Looked up afresh, since `entry` refers to an erased element if the decoder was replaced.
        VideoTrackDecoder& decoder = state.decoders[track->id].decoder;
        QSize size;
        // One track's failure does not keep the others from drawing; the last error met is the one
        // returned.
        if (OSErr err = decoder.PreparePictureAt(media, mediaTime, size); err != noErr) {
            result = err;
            continue;
        }
        const QRectF target(box.left, box.top, (track->width >> 16) * scaleX,
                            (track->height >> 16) * scaleY);
        // Compared with the decoded picture, not the track: a 320 wide track at scale 2 is exact
        // when its picture is 640 wide.
        const bool exact = target.width() == size.width() && target.height() == size.height();
        // A picture drawn at its own size inside the box is converted once,
        // straight into the port's pixels.
        const QRect shown(box.left, box.top, size.width(), size.height());
        if (exact && clip.contains(shown)) {
            bool drawn = false;
            // Ends painting before the pixels are written directly. A later track that needs a
            // painter begins a new one.
            painter.reset();
            const OSErr err = decoder.DrawPreparedInto(*pixels, shown.topLeft(), drawn);
            if (err != noErr) result = err;
            // When the decoder reports no error but did not draw, the picture goes the general way
            // through the painter below.
            if (err != noErr || drawn) continue;
        }
        QImage picture;
        if (OSErr err = decoder.PreparedPicture(picture); err != noErr) {
            result = err;
            continue;
        }
        if (!painter) {
            painter.emplace(pixels);
            painter->setClipRect(clip);
        }
        // Smoothing is needed only when the picture is scaled.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, !exact);
        painter->drawImage(target, picture);
    }
    // The painter must be finished with the pixels before the port is told that they changed.
    painter.reset();
    PortChanged(port, ToQRect(box));
    return result;
}

}  // namespace

void SetMovieGWorld(Movie movie, CGrafPtr port, GDHandle device) {
    if (movie == nullptr) {
        RecordMoviesError(paramErr);
        return;
    }
    // A null port is settled now, so a later SetPort does not move the movie, unless there is no
    // current port either; then null is stored and PortOf looks again at each draw.
    if (port == nullptr) GetPort(&port);
    movie->port = port;
    movie->device = device != nullptr ? device : GetMainDevice();
    RecordMoviesError(noErr);
}

void MoviesTask(Movie movie, long /*maxMilliSecToUse*/) {
    if (movie == nullptr) {
        RecordMoviesError(paramErr);
        return;
    }
    MovieRenderState& state = RenderStateOf(*movie);
    // The short-circuit matters: before the first draw the remembered time, box and port mean
    // nothing.
    const bool changed = !state.drawn || state.updateAsked ||
                         state.drawnTime != movie->currentTime || !(state.drawnBox == movie->box) ||
                         state.drawnPort != PortOf(*movie);
    RecordMoviesError(changed ? Draw(*movie) : noErr);
}

OSErr UpdateMovie(Movie movie) {
    if (movie == nullptr) return SetMoviesError(paramErr);
    // Only marks the movie; Draw clears the mark, so several calls before the next MoviesTask cost
    // one drawing.
    RenderStateOf(*movie).updateAsked = true;
    return SetMoviesError(noErr);
}

OSErr DrawMovieFrame(Movie movie) {
    if (movie == nullptr) return SetMoviesError(paramErr);
    return SetMoviesError(Draw(*movie));
}
