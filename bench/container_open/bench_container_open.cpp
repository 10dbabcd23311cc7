// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening movies of other containers: the movie engine's whole process
// (bench_open_movie: start, open the movie, quit) against `ffprobe -v error`
// on the same file. The same 9000-frame H.264 stream as AVI, Matroska, an
// MPEG transport stream and a QuickTime movie, and an hour of PCM sound in
// Matroska.
//
//   bench_container_open [--runs N]   (7 runs)
//
// Target: the engine at most ffprobe's time for each. Figures are the
// medians of the runs.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"

namespace fs = std::filesystem;

namespace {

bool Make(const std::vector<std::string>& argv) { return RunMeasured(argv).exitCode == 0; }

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
    const fs::path work = fs::temp_directory_path() / "kazmo-bench-container-open";
    fs::create_directories(work);
    const std::string stream = (work / "h264.mkv").string();
    const std::vector<std::string> ffmpeg = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    auto with = [&](std::vector<std::string> args) {
        std::vector<std::string> all = ffmpeg;
        all.insert(all.end(), args.begin(), args.end());
        return all;
    };
    bool made = fs::exists(stream) ||
                Make(with({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-frames:v", "9000",
                           "-c:v", "libx264", "-preset", "ultrafast", "-g", "30", stream}));
    const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
        {"h264.mkv", {}},
        {"h264.avi", {"-i", stream, "-c", "copy", "-bsf:v", "h264_mp4toannexb"}},
        {"h264.ts", {"-i", stream, "-c", "copy"}},
        {"h264.mov", {"-i", stream, "-c", "copy"}},
        {"pcm-1h.mkv",
         {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-t", "3600", "-c:a", "pcm_s16le"}},
    };
    std::printf("median of %d runs\n", runs);
    int status = 0;
    for (const auto& [name, args] : files) {
        const fs::path file = work / name;
        if (made && !fs::exists(file) && !args.empty()) {
            std::vector<std::string> a = args;
            a.push_back(file.string());
            made = Make(with(a));
        }
        if (!made) {
            std::fprintf(stderr, "ffmpeg could not write %s\n", file.c_str());
            return 1;
        }
        const Measurement engine = MedianTimeAndMemoryOf(runs, {OPEN_MOVIE_PATH, file.string()});
        const Measurement probe =
            MedianTimeAndMemoryOf(runs, {"ffprobe", "-v", "error", file.string()});
        std::printf("%-11s engine %7.1f ms %7ld KiB%s   ffprobe %7.1f ms %7ld KiB   ratio %.2f\n",
                    name.c_str(), engine.seconds * 1e3, engine.peakKiB,
                    engine.exitCode ? " (failed)" : "", probe.seconds * 1e3, probe.peakKiB,
                    probe.seconds > 0 ? engine.seconds / probe.seconds : 0.0);
        if (engine.exitCode) status = 1;
    }
    return status;
}
