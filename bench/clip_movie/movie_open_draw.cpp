// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a movie and drawing its frames with the movie engine.
//
//   bench_movie_open_draw --open MOVIE   open it, read its movie, and exit
//   bench_movie_open_draw MOVIE [DRAWS]  time opening, then drawing frames
//                                        near the start and near the end

#include <cstdio>
#include <cstdlib>
#include <string>

#include "measure.h"
#include "quicktime/base/file_spec.h"
#include "quicktime/draw/movie_drawing.h"
#include "quicktime/draw/ports.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"

namespace {

Movie OpenMovie(const std::string& path) {
    FileSpec spec;
    std::int16_t ref = 0;
    Movie movie = nullptr;
    if (!SetFileSpecPath(spec, path) || OpenMovieFile(&spec, &ref, fsRdPerm) != noErr)
        return nullptr;
    std::int16_t resId = 0;
    if (NewMovieFromFile(&movie, ref, &resId, nullptr, newMovieActive, nullptr) != noErr)
        movie = nullptr;
    (void)CloseMovieFile(ref);
    return movie;
}

// Mean seconds per draw, alternating between two frames so that every draw
// shows a frame other than the one before.
double TimeDraws(Movie movie, TimeValue a, TimeValue b, int draws) {
    double start = NowSeconds();
    for (int i = 0; i < draws; ++i) {
        SetMovieTimeValue(movie, i % 2 ? b : a);
        if (DrawMovieFrame(movie) != noErr) return -1;
    }
    return (NowSeconds() - start) / draws;
}

}  // namespace

int main(int argc, char** argv) {
    if (InitializeQTML(0) != noErr || EnterMovies() != noErr) return 1;
    if (argc == 3 && std::string(argv[1]) == "--open") {
        Movie movie = OpenMovie(argv[2]);
        if (!movie) return 1;
        std::printf("%ld tracks, duration %d\n", GetMovieTrackCount(movie),
                    GetMovieDuration(movie));
        DisposeMovie(movie);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_movie_open_draw [--open] MOVIE [DRAWS]\n");
        return 2;
    }
    const int draws = argc > 2 ? std::atoi(argv[2]) : 400;
    double start = NowSeconds();
    Movie movie = OpenMovie(argv[1]);
    double openSeconds = NowSeconds() - start;
    if (!movie) return 1;

    MovieRect box{};
    GetMovieBox(movie, &box);
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &box, nullptr, nullptr, 0) != noErr) return 1;
    SetMovieGWorld(movie, world, nullptr);
    const TimeValue end = GetMovieDuration(movie);
    const TimeValue unit = 1;       // one frame of a clip's movie
    TimeDraws(movie, 0, unit, 10);  // warm up
    double first = TimeDraws(movie, 0, unit, draws);
    double last = TimeDraws(movie, end - unit, end - 2 * unit, draws);
    std::printf("open and read the movie   %9.3f ms\n", openSeconds * 1e3);
    std::printf("draw near the first frame %9.1f us\n", first * 1e6);
    std::printf("draw near the last frame  %9.1f us\n", last * 1e6);
    std::printf("last / first              %9.3f   (target <= 1.2)\n", last / first);
    DisposeGWorld(world);
    DisposeMovie(movie);
    ExitMovies();
    TerminateQTML();
    return 0;
}
