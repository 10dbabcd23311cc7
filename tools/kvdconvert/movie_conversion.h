// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quicktime/movie/movie_types.h"

// Converting one clip into a movie file: by default straight from the
// clip's frames into the movie's media (no frame files, no copy of the
// frames on disk); with `viaBitmaps` the way the program's Import command
// builds its movie, the frames as bitmaps in a private work folder imported
// as an image sequence. Both give the same movie: one 'raw ' video track at
// the clip's whole frame rate, flattened into a self-contained, fast-start
// file.

struct MovieConversion {
    std::string clipPath;
    std::string moviePath;
    bool replace = false;     // an existing movie file may be replaced
    bool viaBitmaps = false;  // through frame bitmaps and the image importer
};

// Converts; false with `problem` set when the clip is refused or the movie
// cannot be written. A failed conversion leaves no movie file behind and an
// earlier file of that name as it was. `announce` is printed on standard
// output when done.
[[nodiscard]] bool ConvertClipToMovie(const MovieConversion& job, std::string& announce,
                                      std::string& problem);

class ClipFrameSource;

struct MovieDisposer {
    void operator()(MovieObject* movie) const;
};

// A clip's movie made in memory straight from its frames, for an export to
// read: no movie file is written, and each frame is read from the clip when
// the export takes it.
struct ClipMovieInMemory {
    std::string clipPath;  // as the clip was opened
    std::uint32_t frames = 0;
    std::unique_ptr<MovieObject, MovieDisposer> movie;
    std::shared_ptr<ClipFrameSource> source;

    // Why the clip could not be read while the movie was used, in words for
    // the person; empty when nothing failed.
    std::string ReadProblem() const;
};

// Opens the clip and makes its movie in memory, refusing the clip with the
// conversion's words (no frames, a frame rate a movie cannot hold); the
// progress shown and reported is the conversion's "Writing movie". The
// folder `destination` goes into must take new files. False with `problem`
// set, then nothing was written.
[[nodiscard]] bool MakeClipMovieInMemory(const std::string& clipPath,
                                         const std::string& destination, ClipMovieInMemory& made,
                                         std::string& problem);

// The movie file for a clip: the clip's name with ".mov" for its ".kvd"
// (or added, when the name has no such ending), in `folder` or beside the
// clip when `folder` is empty.
std::string MoviePathForClip(const std::string& clipPath, const std::string& folder);

// Why a path cannot be used at all (a name of more than 255 bytes, a path
// beyond the system's limit); empty when it can.
std::string PathLimitProblem(const std::string& path);

// The samples of the movie's first video track: the frames a progress bar
// counts. 0 for a movie without video.
std::uint32_t MovieFrameCount(Movie movie);
