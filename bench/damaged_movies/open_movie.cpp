// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a movie file through the engine's public calls and exits: the
// engine's whole cost of opening, as a process, and its verdict.
//
//   bench_open_movie MOVIE
//
// Exit status 0 when the movie opened, 1 when it was refused; a refused
// QuickTime file has the reader's reason on standard error.

#include <cstdio>
#include <memory>
#include <string>

#include "quicktime/atoms/movie_reader.h"
#include "quicktime/base/file_spec.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"

namespace {

void SayWhy(const std::string& path, OSErr err) {
    std::fprintf(stderr, "refused (%d)", err);
    std::shared_ptr<FileDataSource> file;
    std::unique_ptr<MovieObject> movie;
    MovieReadReport report;
    if (FileDataSource::Open(path, false, file) == noErr &&
        ReadMovie(file, movie, &report) != noErr && !report.what.empty())
        std::fprintf(stderr, ": %s at %llu", report.what.c_str(),
                     static_cast<unsigned long long>(report.offset));
    std::fprintf(stderr, "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_open_movie MOVIE\n");
        return 2;
    }
    if (InitializeQTML(0) != noErr || EnterMovies() != noErr) return 2;
    FileSpec spec;
    std::int16_t ref = 0;
    if (!SetFileSpecPath(spec, argv[1]) || OpenMovieFile(&spec, &ref, fsRdPerm) != noErr) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    Movie movie = nullptr;
    std::int16_t resId = 0;
    const OSErr err = NewMovieFromFile(&movie, ref, &resId, nullptr, newMovieActive, nullptr);
    (void)CloseMovieFile(ref);
    if (err != noErr || movie == nullptr) {
        SayWhy(argv[1], err);
        return 1;
    }
    std::printf("%ld tracks, duration %d\n", GetMovieTrackCount(movie), GetMovieDuration(movie));
    DisposeMovie(movie);
    ExitMovies();
    return 0;
}
