// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws every frame of a movie, in order, through the public calls
// (SetMovieTimeValue, DrawMovieFrame) into an offscreen port of the movie's
// size; the process that bench_decode_speed times.
//
//   bench_draw_every_frame MOVIE   prints the frames drawn

#include <cstdio>
#include <string>

#include "quicktime/base/file_spec.h"
#include "quicktime/controller/frame_steps.h"
#include "quicktime/draw/movie_drawing.h"
#include "quicktime/draw/ports.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_draw_every_frame MOVIE\n");
        return 2;
    }
    if (InitializeQTML(0) != noErr || EnterMovies() != noErr) return 1;
    FileSpec spec;
    std::int16_t ref = 0;
    Movie movie = nullptr;
    if (!SetFileSpecPath(spec, argv[1]) || OpenMovieFile(&spec, &ref, fsRdPerm) != noErr) return 1;
    std::int16_t resId = 0;
    if (NewMovieFromFile(&movie, ref, &resId, nullptr, newMovieActive, nullptr) != noErr) return 1;
    (void)CloseMovieFile(ref);
    MovieRect box{};
    GetMovieBox(movie, &box);
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &box, nullptr, nullptr, 0) != noErr) return 1;
    SetMovieGWorld(movie, world, nullptr);
    const TimeValue end = GetMovieDuration(movie);
    long frames = 0;
    for (TimeValue t = 0; t < end; t = FrameSpanAt(movie, t).end) {
        SetMovieTimeValue(movie, t);
        if (DrawMovieFrame(movie) != noErr) return 1;
        ++frames;
        if (FrameSpanAt(movie, t).end <= t) break;
    }
    std::printf("%ld frames\n", frames);
    DisposeGWorld(world);
    DisposeMovie(movie);
    return 0;
}
