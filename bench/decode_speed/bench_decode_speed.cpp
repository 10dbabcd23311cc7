// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding speed: every frame of an H.264 movie drawn through the public
// calls (bench_draw_every_frame) against ffmpeg decoding the same file to
// RGB (`ffmpeg -i X -f rawvideo -pix_fmt rgb24 -y /dev/null`), for 640 x 480
// and 1080p at 30 frames a second; unpinned, then pinned to two cores
// (`taskset -c 2,3` unless --cores names others). The engine's runs and
// ffmpeg's take turns, so that a change in the machine's load falls on
// both alike.
//
//   bench_decode_speed [--runs N] [--seconds S] [--cores LIST] [--engine PROGRAM]
//                      (5 runs of 10-second movies; PROGRAM another build's
//                      bench_draw_every_frame, to compare builds)
//
// Target: the engine at most 0.8 x ffmpeg's time for both sizes, both ways.
// Figures are medians of the runs; the load average is printed with them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

std::vector<std::string> Pinned(const std::string& cores, std::vector<std::string> argv) {
    if (!cores.empty()) argv.insert(argv.begin(), {"taskset", "-c", cores});
    return argv;
}

// The machine's load over the last minute, as /proc/loadavg gives it.
double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

struct SideBySide {
    bool ok = true;
    double ours = 0, theirs = 0, ratio = 0;
    long oursKiB = 0, theirsKiB = 0;
};

// `runs` turns of both commands; the ratio is the median of each turn's.
SideBySide RunSideBySide(int runs, const std::vector<std::string>& ours,
                         const std::vector<std::string>& theirs) {
    SideBySide result;
    std::vector<double> a, b, ratios;
    for (int i = 0; i < runs; ++i) {
        const Measurement m = RunMeasured(ours);
        const Measurement n = RunMeasured(theirs);
        if (m.exitCode != 0 || n.exitCode != 0 || n.seconds <= 0) {
            result.ok = false;
            return result;
        }
        a.push_back(m.seconds);
        b.push_back(n.seconds);
        ratios.push_back(m.seconds / n.seconds);
        result.oursKiB = std::max(result.oursKiB, m.peakKiB);
        result.theirsKiB = std::max(result.theirsKiB, n.peakKiB);
    }
    result.ours = Median(a);
    result.theirs = Median(b);
    result.ratio = Median(ratios);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int seconds = 10;
    std::string cores = "2,3";
    std::string engine = DRAW_EVERY_FRAME_PATH;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--cores") == 0) cores = argv[i + 1];
        if (std::strcmp(argv[i], "--engine") == 0) engine = argv[i + 1];
    }
    const fs::path work = fs::temp_directory_path() / "kazmo-bench-decode-speed";
    fs::create_directories(work);
    std::printf("every frame drawn against ffmpeg's decode to rgb24, median of %d runs\n", runs);
    for (const char* size : {"640x480", "1920x1080"}) {
        const fs::path movie = work / (std::string(size) + "-" + std::to_string(seconds) + ".mov");
        if (!Make(movie, size, seconds)) return 1;
        for (bool pin : {false, true}) {
            const std::string pinTo = pin ? cores : "";
            const double loadBefore = LoadAverage();
            const SideBySide r = RunSideBySide(
                runs, Pinned(pinTo, {engine, movie.string()}),
                Pinned(pinTo, {"ffmpeg", "-nostdin", "-v", "error", "-i", movie.string(), "-f",
                               "rawvideo", "-pix_fmt", "rgb24", "-y", "/dev/null"}));
            if (!r.ok) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
            std::printf(
                "  %-9s %-14s engine %7.3f s   ffmpeg %7.3f s   ratio %5.2f (target <= "
                "0.8)   peak %ld / %ld KiB   load %.1f-%.1f\n",
                size, pin ? ("cores " + cores).c_str() : "unpinned", r.ours, r.theirs, r.ratio,
                r.oursKiB, r.theirsKiB, loadBefore, LoadAverage());
            std::fflush(stdout);
        }
    }
    return 0;
}
