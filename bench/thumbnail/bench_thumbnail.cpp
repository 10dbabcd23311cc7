// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// bench_thumbnail [RUNS] [SIZE]: the clip thumbnailer as a file manager
// runs it, `kvdconvert --thumbnail -s SIZE CLIP IMAGE.png`, timed as whole
// processes on a 160 x 120 clip of 9000 frames (only its first is read) and
// on a 1280 x 960 one of 10 frames; beside it, ffmpeg writing the same
// scaled PNG from the clip's first frame as a raw picture. Prints the
// medians of RUNS runs (21) and the peak memories.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "measure.h"
#include "test_clip.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
    const int size = argc > 2 ? std::atoi(argv[2]) : 128;
    const fs::path dir =
        fs::temp_directory_path() / ("bench-thumbnail-" + std::to_string(getpid()));
    fs::create_directories(dir);
    struct Clip {
        TestClipSpec spec;
        const char* name;
    };
    const Clip clips[] = {{TestClipSpec{160, 120, 9000, 15.0, 0, 0}, "160x120"},
                          {TestClipSpec{1280, 960, 10, 15.0, 0, 0}, "1280x960"}};
    for (const Clip& c : clips) {
        const std::string clip = (dir / (std::string(c.name) + ".kvd")).string();
        const std::string raw = (dir / (std::string(c.name) + ".rgb565")).string();
        const std::string png = (dir / "out.png").string();
        std::string problem;
        TestClipSpec first = c.spec;
        first.frames = 1;
        if (!WriteTestClip(c.spec, clip, problem) || !WriteTestClipRawStream(first, raw, problem)) {
            std::fprintf(stderr, "bench_thumbnail: %s\n", problem.c_str());
            return 1;
        }
        auto remove = [&] { fs::remove(png); };
        const Measurement ours = MedianOf(
            runs, {KVDCONVERT_PATH, "--thumbnail", "-s", std::to_string(size), clip, png}, remove);
        const std::string scale = "scale=" + std::to_string(size) + ":" + std::to_string(size) +
                                  ":force_original_aspect_ratio=decrease:flags=area";
        const Measurement theirs = MedianOf(
            runs,
            {"ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb565be", "-video_size",
             std::to_string(c.spec.width) + "x" + std::to_string(c.spec.height), "-i", raw, "-vf",
             scale, "-frames:v", "1", "-y", png},
            remove);
        if (ours.exitCode != 0 || theirs.exitCode != 0) {
            std::fprintf(stderr, "bench_thumbnail: a run failed\n");
            return 1;
        }
        std::printf(
            "%-9s kvdconvert --thumbnail: %7.2f ms, %6ld KiB;  ffmpeg: %7.2f ms, %6ld KiB\n",
            c.name, ours.seconds * 1000, ours.peakKiB, theirs.seconds * 1000, theirs.peakKiB);
    }
    fs::remove_all(dir);
    return 0;
}
