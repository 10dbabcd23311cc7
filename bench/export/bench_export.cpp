// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Exporting a clip movie as H.264 in MPEG-4: the engine's MPEG-4 exporter
// against ffmpeg encoding the same frames with libx264 at the same preset
// (medium) and quality (CRF 23), run after each other in turn.
//
//   bench_export [FRAMES] [RUNS] [SOUND_SECONDS]   (9000, 5, 600)
//
// Then hinting an uncompressed 'raw ' movie of the same frames against
// flattening it (the same copy without hint tracks); and the sound of an
// MPEG-4 export: a movie of 48 kHz stereo PCM exported as AAC against
// ffmpeg encoding the same sound with its AAC encoder at the same bit rate.
//
// Targets: the exporter at most 1.1 x ffmpeg's time (medians), its peak
// memory under 128 MB; hinting at most 2 x flattening (medians).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t frames = argc > 1 ? static_cast<std::uint32_t>(std::atol(argv[1])) : 9000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const int soundSeconds = argc > 3 ? std::atoi(argv[3]) : 600;
    const fs::path work = fs::temp_directory_path() / "kazmo-bench-export";
    fs::remove_all(work);
    fs::create_directories(work);
    TestClipSpec spec{160, 120, frames, 15.0, 0, 0};
    const fs::path clip = work / "clip.kvd", movie = work / "clip.mov";
    std::string problem;
    if (!WriteTestClip(spec, clip.string(), problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    if (RunMeasured({KVDCONVERT_PATH, "-f", "-o", movie.string(), clip.string()}).exitCode != 0) {
        std::fprintf(stderr, "kvdconvert failed\n");
        return 1;
    }
    const fs::path ours = work / "ours.mp4", theirs = work / "ffmpeg.mp4";
    std::vector<double> usTimes, themTimes;
    long usPeak = 0, themPeak = 0;
    for (int i = 0; i < runs; ++i) {
        fs::remove(ours);
        Measurement us = RunMeasured({EXPORT_MOVIE_PATH, "mpg4", movie.string(), ours.string()});
        fs::remove(theirs);
        Measurement them = RunMeasured(
            {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", movie.string(), "-an", "-c:v",
             "libx264", "-preset", "medium", "-crf", "23", "-pix_fmt", "yuv420p", theirs.string()});
        if (us.exitCode != 0 || them.exitCode != 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        usTimes.push_back(us.seconds);
        themTimes.push_back(them.seconds);
        usPeak = std::max(usPeak, us.peakKiB);
        themPeak = std::max(themPeak, them.peakKiB);
    }
    const double usMedian = Median(usTimes), themMedian = Median(themTimes);
    std::printf("H.264 MPEG-4 export, %u frames of 160x120, median of %d runs\n", frames, runs);
    std::printf("  MPEG-4 exporter  %8.3f s   peak %7ld KiB (target < 131072)\n", usMedian, usPeak);
    std::printf("  ffmpeg libx264   %8.3f s   peak %7ld KiB\n", themMedian, themPeak);
    std::printf("  ratio ours/ffmpeg %7.3f     (target <= 1.1; run by run %.3f)\n",
                usMedian / themMedian, MedianRatio(usTimes, themTimes));

    const fs::path hinted = work / "hinted.mov", flat = work / "flat.mov";
    std::vector<double> hintTimes, flattenTimes;
    long hintPeak = 0;
    for (int i = 0; i < runs; ++i) {
        fs::remove(hinted);
        Measurement hint =
            RunMeasured({EXPORT_MOVIE_PATH, "hint", movie.string(), hinted.string()});
        fs::remove(flat);
        Measurement flatten =
            RunMeasured({EXPORT_MOVIE_PATH, "flatten", movie.string(), flat.string()});
        if (hint.exitCode != 0 || flatten.exitCode != 0) {
            std::fprintf(stderr, "a hint or flatten run failed\n");
            return 1;
        }
        hintTimes.push_back(hint.seconds);
        flattenTimes.push_back(flatten.seconds);
        hintPeak = std::max(hintPeak, hint.peakKiB);
    }
    const double hintMedian = Median(hintTimes), flattenMedian = Median(flattenTimes);
    std::printf("hinting the 'raw ' movie, median of %d runs\n", runs);
    std::printf("  hint exporter    %8.3f s   peak %7ld KiB\n", hintMedian, hintPeak);
    std::printf("  flatten          %8.3f s\n", flattenMedian);
    std::printf("  ratio hint/flatten %6.3f     (target <= 2; run by run %.3f)\n",
                hintMedian / flattenMedian, MedianRatio(hintTimes, flattenTimes));

    const fs::path sound = work / "sound.mov", soundOurs = work / "sound-ours.mp4",
                   soundTheirs = work / "sound-ffmpeg.mp4";
    if (RunMeasured({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                     "aevalsrc=0.5*sin(2*PI*440*t)|0.3*sin(2*PI*700*t):s=48000:d=" +
                         std::to_string(soundSeconds),
                     "-c:a", "pcm_s16be", sound.string()})
            .exitCode != 0) {
        std::fprintf(stderr, "ffmpeg could not write the sound movie\n");
        return 1;
    }
    std::vector<double> soundUs, soundThem;
    long soundUsPeak = 0, soundThemPeak = 0;
    for (int i = 0; i < runs; ++i) {
        fs::remove(soundOurs);
        Measurement us =
            RunMeasured({EXPORT_MOVIE_PATH, "mpg4", sound.string(), soundOurs.string()});
        fs::remove(soundTheirs);
        Measurement them =
            RunMeasured({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", sound.string(), "-c:a",
                         "aac", "-b:a", "128k", soundTheirs.string()});
        if (us.exitCode != 0 || them.exitCode != 0) {
            std::fprintf(stderr, "a sound run failed\n");
            return 1;
        }
        soundUs.push_back(us.seconds);
        soundThem.push_back(them.seconds);
        soundUsPeak = std::max(soundUsPeak, us.peakKiB);
        soundThemPeak = std::max(soundThemPeak, them.peakKiB);
    }
    const double soundUsMedian = Median(soundUs), soundThemMedian = Median(soundThem);
    std::printf("AAC MPEG-4 export of %d s of 48 kHz stereo PCM, median of %d runs\n", soundSeconds,
                runs);
    std::printf("  MPEG-4 exporter  %8.3f s   peak %7ld KiB\n", soundUsMedian, soundUsPeak);
    std::printf("  ffmpeg aac       %8.3f s   peak %7ld KiB\n", soundThemMedian, soundThemPeak);
    std::printf("  ratio ours/ffmpeg %7.3f     (run by run %.3f)\n",
                soundUsMedian / soundThemMedian, MedianRatio(soundUs, soundThem));
    fs::remove_all(work);
    return 0;
}
