// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a movie with the movie engine and starts its sound.
//
//   bench_sound_play --open MOVIE          open, start the sound mid-movie, stop
//   bench_sound_play --play SECONDS MOVIE  play the sound for SECONDS; prints
//                                          processor seconds and underruns
//
// The audio device is whatever SDL_AUDIODRIVER names (the bench uses
// `dummy`, which takes samples at the device's pace and discards them).

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/movie_sound.h"

namespace {

double ProcessorSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec +
           (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "--open" && argc == 3) || (mode == "--play" && argc == 4))) {
        std::fprintf(stderr, "usage: bench_sound_play --open MOVIE | --play SECONDS MOVIE\n");
        return 2;
    }
    std::shared_ptr<FileDataSource> file;
    Movie movie = nullptr;
    if (FileDataSource::Open(argv[argc - 1], false, file) != 0 ||
        NewMovieFromDataSource(&movie, file, 0) != 0 || !MovieHasSound(movie)) {
        std::fprintf(stderr, "no movie with sound in %s\n", argv[argc - 1]);
        return 1;
    }
    if (mode == "--open") {
        StartMovieSound(movie, MovieDuration(*movie) / 2, fixed1);
        StopMovieSound(movie);
    } else {
        const double seconds = std::atof(argv[2]);
        const double before = ProcessorSeconds();
        StartMovieSound(movie, 0, fixed1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        TimeValue64 now = 0;
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            GetMovieSoundTime(movie, &now);  // as the controller's timer would
        }
        const std::uint64_t underruns = MovieSoundUnderruns(movie);
        const bool audible = MovieSoundAudible(movie);
        StopMovieSound(movie);
        std::printf("%.3f %llu %lld %d\n", ProcessorSeconds() - before,
                    static_cast<unsigned long long>(underruns), static_cast<long long>(now),
                    audible ? 1 : 0);
    }
    DisposeMovie(movie);
    CloseSoundOutput();
    return 0;
}
