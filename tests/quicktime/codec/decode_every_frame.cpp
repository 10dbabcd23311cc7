// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Initialises the engine as the program does, then decodes every frame of
// the movie named on the command line in presentation order. Prints the
// number of frames that decoded; exits 0 unless the movie cannot be opened.
#include <cstdio>

#include "codec/damaged_movie.h"
#include "quicktime/codec/video_track_decoder.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/movie_model.h"

int main(int argc, char** argv) {
    if (argc != 2 || InitializeQTML(0) != noErr || EnterMovies() != noErr) return 2;
    Movie movie = OpenMovieForDecoding(argv[1]);
    if (movie == nullptr) return 1;
    Media media =
        GetTrackMedia(GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType));
    int decoded = 0;
    if (media != nullptr) {
        VideoTrackDecoder decoder;
        QImage picture;
        for (TimeValue64 t : PresentationTimes(media->samples))
            if (decoder.PictureAt(*media, t, picture) == noErr) ++decoded;
    }
    DisposeMovie(movie);
    ExitMovies();
    TerminateQTML();
    std::printf("%d\n", decoded);
    return 0;
}
