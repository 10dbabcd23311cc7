// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding speed: every frame of an H.264 movie drawn through the public
// calls (bench_draw_every_frame) against ffmpeg decoding the same file to
// RGB (`ffmpeg -i X -f rawvideo -pix_fmt rgb24 -y /dev/null`), for 640 x 480
// and 1080p at 30 frames a second; unpinned, then pinned to two cores
// (`taskset -c 0,1`).
//
//   bench_decode_speed [--runs N] [--seconds S]   (5 runs of 10-second movies)
//
// Target: the engine at most 0.8 x ffmpeg's time for both sizes, both ways.
// Figures are medians of the runs.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"

namespace fs = std::filesystem;

namespace {

bool Make(const fs::path& movie, const std::string& size, int seconds) {
    if (fs::exists(movie)) return true;
    const Measurement m =
        RunMeasured({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc2=s=" + size + ":r=30", "-t", std::to_string(seconds), "-c:v",
                     "libx264", "-pix_fmt", "yuv420p", movie.string()});
    if (m.exitCode == 0) return true;
    std::fprintf(stderr, "ffmpeg could not write %s\n", movie.c_str());
    return false;
}

std::vector<std::string> Pinned(bool pin, std::vector<std::string> argv) {
    if (pin) argv.insert(argv.begin(), {"taskset", "-c", "0,1"});
    return argv;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
    }
    const fs::path work = fs::temp_directory_path() / "kazmo-bench-decode-speed";
    fs::create_directories(work);
    std::printf("every frame drawn against ffmpeg's decode to rgb24, median of %d runs\n", runs);
    for (const char* size : {"640x480", "1920x1080"}) {
        const fs::path movie = work / (std::string(size) + "-" + std::to_string(seconds) + ".mov");
        if (!Make(movie, size, seconds)) return 1;
        for (bool pin : {false, true}) {
            const Measurement ours =
                MedianOf(runs, Pinned(pin, {DRAW_EVERY_FRAME_PATH, movie.string()}), [] {});
            const Measurement theirs =
                MedianOf(runs,
                         Pinned(pin, {"ffmpeg", "-nostdin", "-v", "error", "-i", movie.string(),
                                      "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", "/dev/null"}),
                         [] {});
            if (ours.exitCode != 0 || theirs.exitCode != 0) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
            std::printf(
                "  %-9s %-10s engine %7.3f s   ffmpeg %7.3f s   ratio %5.2f (target <= "
                "0.8)   peak %ld / %ld KiB\n",
                size, pin ? "two cores" : "unpinned", ours.seconds, theirs.seconds,
                ours.seconds / theirs.seconds, ours.peakKiB, theirs.peakKiB);
            std::fflush(stdout);
        }
    }
    return 0;
}
