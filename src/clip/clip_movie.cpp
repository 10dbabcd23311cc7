// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/clip_movie.h"

#include <cmath>

#include "clip/work_folder.h"
#include "quicktime/base/file_spec.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/components/components.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/import/movie_import.h"
#include "quicktime/movie/movies.h"
#include "quicktime/movie/raw_video.h"

// Makes a clip's movie by one of two routes: handing the numbered frame files to an image
// importer, or adding references into a frame source as samples of a new video track. Both take
// their time scale from ClipMovieTimeScale and give a frame one unit of it. When a step fails,
// both dispose of the movie they had begun and return null with the reason in status.
TimeScale ClipMovieTimeScale(double frameRate) {
    // Written as a negated test because a comparison with NaN is false: frameRate < 1.0 would let
    // NaN through to the cast below.
    if (!(frameRate >= 1.0)) return 0;          // also NaN
    if (!(frameRate < 2147483648.0)) return 0;  // the truncated rate does not fit
    return static_cast<TimeScale>(std::trunc(frameRate));
}

Movie ImportClipFrames(const std::string& folder, double frameRate, OSErr& status,
                       MovieProgressProcPtr progress, long refcon) {
    const TimeScale fps = ClipMovieTimeScale(frameRate);
    ComponentInstance importer = OpenDefaultComponent(FOUR_CC("eat "), FOUR_CC("grip"));
    if (importer == nullptr) {
        status = paramErr;
        return nullptr;
    }
    FileSpec first;
    Movie movie = nullptr;
    status = MovieImportSetImageSequence(importer, true);
    // The frame files are written once and only ever replaced by new files.
    if (status == noErr) status = MovieImportSetFrameLinking(importer, true);
    if (status == noErr) status = MovieImportSetSampleDuration(importer, 1, fps);
    if (status == noErr) {
        // A missing first frame file is no failure yet: fnfErr is let through, and the import
        // below decides the status.
        const OSErr made = NativePathNameToFSSpec(FrameFilePathIn(folder, 1).c_str(), &first, 0);
        if (made != noErr && made != fnfErr) status = made;
    }
    if (status == noErr) {
        movie = NewMovie(newMovieActive);
        if (progress) SetMovieProgressProc(movie, progress, refcon);
        status = MovieImportFile(importer, &first, movie, nullptr, nullptr, 0, nullptr, 0, nullptr);
        if (status != noErr) {
            DisposeMovie(movie);
            movie = nullptr;
        }
    }
    (void)CloseComponent(importer);
    return movie;
}

Movie BuildClipMovieFromFrames(const std::shared_ptr<ClipFrameSource>& frames,
                               const ClipHeader& header, std::uint32_t frameCount, OSErr& status) {
    const TimeScale fps = ClipMovieTimeScale(header.frameRate);
    if (fps <= 0) {
        status = paramErr;
        return nullptr;
    }
    Movie movie = NewMovie(newMovieActive);
    Track track =
        movie ? NewMovieTrack(movie, Fixed(header.width) << 16, Fixed(header.height) << 16, 0)
              : nullptr;
    Media media = track ? NewTrackMedia(track, VideoMediaType, fps) : nullptr;
    long description = 0;
    // Track and media are null once an earlier call failed, and paramErr stands in when no movie
    // error was recorded, so a null media cannot leave status at noErr.
    status = media
                 ? AddMediaSampleDescription(
                       media, MakeRawVideoDescription(header.width, header.height, frames->depth()),
                       &description)
                 : (GetMoviesError() != noErr ? GetMoviesError() : paramErr);
    const std::size_t size = frames->frameBytes();
    // Samples count from 0 although frame files count from 1: with frames of 1000 bytes, the third
    // sample starts at byte 2000.
    for (std::uint32_t n = 0; n < frameCount && status == noErr; ++n)
        status =
            AddMediaSampleReference(media, frames, std::uint64_t{n} * size,
                                    static_cast<std::uint32_t>(size), 1, description, 0, nullptr);
    if (status == noErr) {
        SetMovieTimeScale(movie, fps);
        // Movie and media share one scale by now, so ten frames fill ten movie units.
        status = InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1);
    }
    if (status != noErr) {
        if (movie) DisposeMovie(movie);
        return nullptr;
    }
    return movie;
}
