// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening long PCM sound movies: the movie engine against ffprobe reading
// the same file. One sample per audio frame is what such files hold, so the
// sample tables' cost shows here.
//
//   bench_pcm_movie_open [MINUTES...] [--runs N]   (10 60, 5 runs)
//
// Target: the engine's open time and peak memory about ffprobe's, at every
// length. Figures are the medians of the runs.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"

namespace fs = std::filesystem;

namespace {}  // namespace

int main(int argc, char** argv) {
    std::vector<int> minutes;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            minutes.push_back(std::atoi(a.c_str()));
    }
    if (minutes.empty()) minutes = {10, 60};
    const fs::path work = fs::temp_directory_path() / "kazmo-bench-pcm-movie-open";
    fs::create_directories(work);
    std::printf("48 kHz stereo 16-bit PCM movies, median of %d runs\n", runs);
    int status = 0;
    for (int m : minutes) {
        const fs::path movie = work / ("pcm-" + std::to_string(m) + "min.mov");
        if (!fs::exists(movie)) {
            Measurement made =
                RunMeasured({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "anullsrc=r=48000:cl=stereo", "-t", std::to_string(m * 60), "-c:a",
                             "pcm_s16be", movie.string()});
            if (made.exitCode != 0) {
                std::fprintf(stderr, "ffmpeg could not write %s\n", movie.c_str());
                return 1;
            }
        }
        Measurement engine =
            MedianTimeAndMemoryOf(runs, {OPEN_DRAW_PATH, "--open", movie.string()});
        Measurement probe = MedianTimeAndMemoryOf(
            runs, {"ffprobe", "-v", "error", "-show_streams", "-show_format", movie.string()});
        std::printf("%3d min  engine %8.3f s %8ld KiB%s   ffprobe %8.3f s %8ld KiB\n", m,
                    engine.seconds, engine.peakKiB, engine.exitCode ? " (failed)" : "",
                    probe.seconds, probe.peakKiB);
        if (engine.exitCode) status = 1;
        fs::remove(movie);
    }
    return status;
}
