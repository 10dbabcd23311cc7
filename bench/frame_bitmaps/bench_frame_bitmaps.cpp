// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a clip's frames as numbered bitmaps: kvdconvert --bitmaps against
// ffmpeg writing the same frames from the equivalent raw stream.
//
//   bench_frame_bitmaps [FRAMES] [RUNS]     (defaults: 9000 frames, 5 runs)
//
// Prints the median wall time of each, their ratio (target: ours at most 0.5 x
// ffmpeg's) and kvdconvert's peak memory (target: under 16 MB, the same for a
// clip a tenth as long).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "measure.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

void Fresh(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
}

bool MakeInputs(const fs::path& dir, std::uint32_t frames, fs::path& clip, fs::path& raw) {
    TestClipSpec spec{160, 120, frames, 15.0, 0, 0};
    clip = dir / ("clip-" + std::to_string(frames) + ".kvd");
    raw = dir / ("clip-" + std::to_string(frames) + ".raw");
    std::string problem;
    if (!WriteTestClip(spec, clip.string(), problem) ||
        !WriteTestClipRawStream(spec, raw.string(), problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t frames = argc > 1 ? static_cast<std::uint32_t>(std::atol(argv[1])) : 9000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    fs::path work = fs::temp_directory_path() / "kazmo-bench-frame-bitmaps";
    Fresh(work);
    fs::path clip, raw, shortClip, shortRaw;
    if (!MakeInputs(work, frames, clip, raw) || !MakeInputs(work, frames / 10, shortClip, shortRaw))
        return 1;
    const fs::path ours = work / "ours", theirs = work / "ffmpeg";

    Measurement us = MedianOf(runs, {KVDCONVERT_PATH, "--bitmaps", ours.string(), clip.string()},
                              [&] { Fresh(ours); });
    Measurement ff = MedianOf(runs,
                              {"ffmpeg", "-nostdin", "-v", "error", "-f", "rawvideo", "-pix_fmt",
                               "rgb565be", "-s", "160x120", "-r", "15", "-i", raw.string(), "-c:v",
                               "bmp", "-pix_fmt", "bgr24", (theirs / "temp_%d.bmp").string()},
                              [&] { Fresh(theirs); });
    Measurement usShort = MedianOf(
        1, {KVDCONVERT_PATH, "--bitmaps", ours.string(), shortClip.string()}, [&] { Fresh(ours); });
    if (us.exitCode != 0 || ff.exitCode != 0 || usShort.exitCode != 0) {
        std::fprintf(stderr, "a run failed (kvdconvert %d, ffmpeg %d)\n", us.exitCode, ff.exitCode);
        return 1;
    }
    std::printf("frame bitmaps of a %u-frame 160x120 clip, median of %d runs\n", frames, runs);
    std::printf("  kvdconvert --bitmaps  %8.3f s   peak %6ld KiB\n", us.seconds, us.peakKiB);
    std::printf("  ffmpeg (bmp)          %8.3f s   peak %6ld KiB\n", ff.seconds, ff.peakKiB);
    std::printf("  ratio ours/ffmpeg     %8.3f     (target <= 0.5)\n", us.seconds / ff.seconds);
    std::printf(
        "  kvdconvert peak for %u frames: %ld KiB (target < 16384, independent of length)\n",
        frames / 10, usShort.peakKiB);
    fs::remove_all(work);
    return 0;
}
