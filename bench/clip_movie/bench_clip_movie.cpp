// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Converting a clip into a movie: kvdconvert's direct conversion against
// ffmpeg writing the same 'raw ' movie from the equivalent raw stream in one
// step; kvdconvert --via-bitmaps against ffmpeg's two steps (raw stream to
// numbered bitmaps, bitmaps to the movie); then opening the movie and
// drawing frames, and the time per frame of a long clip.
//
//   bench_clip_movie [FRAMES] [LONG_FRAMES] [RUNS]   (9000, 36000, 5)
//
// Every figure is the median of RUNS runs. Targets: direct at most 0.6 x
// ffmpeg's one step (our movie is flushed to the disk when kvdconvert ends,
// ffmpeg's only in the page cache); through bitmaps at most 0.5 x ffmpeg's
// two steps; time per frame at LONG_FRAMES within 15 % of that at FRAMES;
// peak memory under 64 MB at both; drawing the last frame at most 1.2 x the
// first; opening no slower than ffprobe reading the same file.

#include <fcntl.h>
#include <unistd.h>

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

bool MakeClip(const fs::path& dir, std::uint32_t frames, bool raw, fs::path& clip) {
    TestClipSpec spec{160, 120, frames, 15.0, 0, 0};
    clip = dir / ("clip-" + std::to_string(frames) + (raw ? ".raw" : ".kvd"));
    std::string problem;
    bool ok = raw ? WriteTestClipRawStream(spec, clip.string(), problem)
                  : WriteTestClip(spec, clip.string(), problem);
    if (!ok) std::fprintf(stderr, "%s\n", problem.c_str());
    // On the disk before any run: a clip of gigabytes still being written
    // back would compete with the runs for the disk.
    const int fd = ok ? ::open(clip.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t frames = argc > 1 ? static_cast<std::uint32_t>(std::atol(argv[1])) : 9000;
    const std::uint32_t longFrames =
        argc > 2 ? static_cast<std::uint32_t>(std::atol(argv[2])) : 36000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    const fs::path work = fs::temp_directory_path() / "kazmo-bench-clip-movie";
    Fresh(work);
    fs::path clip, raw;
    if (!MakeClip(work, frames, false, clip) || !MakeClip(work, frames, true, raw)) return 1;
    const fs::path ours = work / "ours.mov", bitmaps = work / "bitmaps",
                   theirs = work / "ffmpeg.mov";

    const std::string size = "160x120";
    Measurement direct = MedianOf(runs, {KVDCONVERT_PATH, "-f", "-o", ours.string(), clip.string()},
                                  [&] { fs::remove(ours); });
    Measurement oneStep = MedianOf(
        runs,
        {"ffmpeg",   "-nostdin", "-v",    "error",  "-y",   "-f", "rawvideo",   "-pix_fmt",
         "rgb565be", "-s",       size,    "-r",     "15",   "-i", raw.string(), "-c:v",
         "rawvideo", "-pix_fmt", "rgb24", "-tag:v", "raw ", "-f", "mov",        theirs.string()},
        [&] { fs::remove(theirs); });
    Measurement viaBitmaps =
        MedianOf(runs, {KVDCONVERT_PATH, "--via-bitmaps", "-f", "-o", ours.string(), clip.string()},
                 [&] { fs::remove(ours); });
    Measurement toBitmaps =
        MedianOf(runs,
                 {"ffmpeg", "-nostdin", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb565be",
                  "-s", size, "-r", "15", "-i", raw.string(), "-c:v", "bmp", "-pix_fmt", "bgr24",
                  (bitmaps / "temp_%d.bmp").string()},
                 [&] { Fresh(bitmaps); });
    Measurement toMovie = MedianOf(runs,
                                   {"ffmpeg", "-nostdin", "-v", "error", "-y", "-framerate", "15",
                                    "-i", (bitmaps / "temp_%d.bmp").string(), "-c:v", "rawvideo",
                                    "-pix_fmt", "rgb24", "-f", "mov", theirs.string()},
                                   [&] { fs::remove(theirs); });
    // The direct conversion once more, last, for the movie the rest opens.
    Measurement us = MedianOf(1, {KVDCONVERT_PATH, "-f", "-o", ours.string(), clip.string()},
                              [&] { fs::remove(ours); });
    if (direct.exitCode != 0 || oneStep.exitCode != 0 || viaBitmaps.exitCode != 0 ||
        toBitmaps.exitCode != 0 || toMovie.exitCode != 0 || us.exitCode != 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const double ffmpegTwoSteps = toBitmaps.seconds + toMovie.seconds;
    std::printf("clip to movie, %u frames of 160x120, median of %d runs\n", frames, runs);
    std::printf("  kvdconvert (direct)       %8.3f s   peak %7ld KiB\n", direct.seconds,
                direct.peakKiB);
    std::printf("  ffmpeg raw -> movie       %8.3f s   peak %7ld KiB\n", oneStep.seconds,
                oneStep.peakKiB);
    std::printf("  ratio direct/ffmpeg       %8.3f     (target <= 0.6)\n",
                direct.seconds / oneStep.seconds);
    std::printf("  kvdconvert --via-bitmaps  %8.3f s   peak %7ld KiB\n", viaBitmaps.seconds,
                viaBitmaps.peakKiB);
    std::printf("  ffmpeg raw -> bitmaps     %8.3f s   peak %7ld KiB\n", toBitmaps.seconds,
                toBitmaps.peakKiB);
    std::printf("  ffmpeg bitmaps -> movie   %8.3f s   peak %7ld KiB\n", toMovie.seconds,
                toMovie.peakKiB);
    std::printf("  ratio bitmaps/ffmpeg      %8.3f     (target <= 0.5)\n",
                viaBitmaps.seconds / ffmpegTwoSteps);
    fs::remove_all(bitmaps);
    fs::remove(theirs);

    Measurement open = MedianOf(5, {OPEN_DRAW_PATH, "--open", ours.string()}, [] {});
    Measurement probe = MedianOf(
        5, {"ffprobe", "-v", "error", "-show_streams", "-show_format", ours.string()}, [] {});
    std::printf("opening the movie, as a process, median of 5\n");
    std::printf("  movie engine            %8.3f ms\n", open.seconds * 1e3);
    std::printf("  ffprobe                 %8.3f ms   (target: engine <= ffprobe)\n",
                probe.seconds * 1e3);
    std::fflush(stdout);
    RunMeasured({OPEN_DRAW_PATH, ours.string()}, true);
    fs::remove(clip);
    fs::remove(raw);

    if (longFrames > 0) {
        fs::path longClip;
        if (!MakeClip(work, longFrames, false, longClip)) return 1;
        Measurement longRun =
            MedianOf(runs, {KVDCONVERT_PATH, "-f", "-o", ours.string(), longClip.string()},
                     [&] { fs::remove(ours); });
        const double perFrame = direct.seconds / frames * 1e6;
        const double longPerFrame = longRun.seconds / longFrames * 1e6;
        std::printf("clip to movie, %u frames: %.3f s, peak %ld KiB (target < 65536)\n", longFrames,
                    longRun.seconds, longRun.peakKiB);
        std::printf(
            "  time per frame %.1f us at %u frames, %.1f us at %u: %+.1f %% (target "
            "within 15 %%)\n",
            perFrame, frames, longPerFrame, longFrames, (longPerFrame / perFrame - 1) * 100);
    }
    fs::remove_all(work);
    return 0;
}
