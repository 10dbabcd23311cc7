// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Movie sound: what opening a long PCM movie and starting its sound costs
// against ffprobe reading the same file, and the processor time of playing
// AAC sound (with SDL's `dummy` device, which takes samples at real pace).
//
//   bench_sound [--runs N] [--seconds S]   (5 runs, 30 s of AAC)
//
// Targets: open time and peak memory within 1.5 x ffprobe's; no underruns
// while AAC plays. Figures are medians of the runs.

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"

namespace fs = std::filesystem;

namespace {

// Makes a movie with ffmpeg unless a file of that name is already there. The caller passes inputs
// and encoding options only; the output path has to come last on ffmpeg's command line.
bool Make(const fs::path& movie, const std::vector<std::string>& arguments) {
    if (fs::exists(movie)) return true;
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(movie.string());
    if (RunMeasured(argv).exitCode == 0) return true;
    std::fprintf(stderr, "ffmpeg could not write %s\n", movie.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int seconds = 30;
    // Options are read as name and value pairs. An unknown name is skipped with its value, and a
    // last argument without a value is ignored. Text that is not a number reads as 0 and is raised
    // to 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (a == "--seconds") seconds = std::max(1, std::atoi(argv[i + 1]));
    }
    // Overrides a driver already set in the environment; the players started below inherit it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path work = fs::temp_directory_path() / "kazmo-bench-sound";
    // The directory is not emptied, so the hour-long movie is encoded once and reused by later
    // runs.
    fs::create_directories(work);

    const fs::path pcm = work / "pcm-60min.mov";
    if (!Make(pcm, {"-f", "lavfi", "-i", "sine=f=440:r=48000", "-ac", "2", "-t", "3600", "-c:a",
                    "pcm_s16be"}))
        return 1;
    // A failing engine does not stop the benchmark: it is marked in the output and turns the final
    // exit code into 1.
    const Measurement engine =
        MedianTimeAndMemoryOf(runs, {SOUND_PLAY_PATH, "--open", pcm.string()});
    const Measurement probe = MedianTimeAndMemoryOf(
        runs, {"ffprobe", "-v", "error", "-show_streams", "-show_format", pcm.string()});
    std::printf("one-hour 48 kHz stereo PCM, open and start sound, median of %d runs\n", runs);
    std::printf("  engine  %8.3f s %8ld KiB%s\n  ffprobe %8.3f s %8ld KiB\n", engine.seconds,
                engine.peakKiB, engine.exitCode ? " (failed)" : "", probe.seconds, probe.peakKiB);

    const fs::path aac = work / "aac-h264.mov";
    // The movie is two seconds longer than the playing time, 32 s for 30, so the sound does not
    // end during the measurement.
    if (!Make(aac, {"-f",   "lavfi",   "-i",      "testsrc2=s=640x480:r=30",
                    "-f",   "lavfi",   "-i",      "sine=f=440:r=48000",
                    "-ac",  "2",       "-t",      std::to_string(seconds + 2),
                    "-c:v", "libx264", "-preset", "veryfast",
                    "-c:a", "aac",     "-b:a",    "192k"}))
        return 1;
    std::vector<double> cpu;
    unsigned long long underruns = 0;
    // Each play lasts its full length in real time, so at most three are made: 90 s for the
    // default 30 s.
    for (int i = 0; i < std::min(runs, 3); ++i) {
        // A pipe is used here because the player prints its own figures: processor seconds,
        // underruns, the last sound time and whether sound was audible.
        const std::string command = std::string(SOUND_PLAY_PATH) + " --play " +
                                    std::to_string(seconds) + " '" + aac.string() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        double used = 0;
        unsigned long long gaps = 0;
        long long now = 0;
        int audible = 0;
        // All four values must be read, and a run without audible sound is rejected, since its
        // processor time would not be that of playing.
        if (!pipe || std::fscanf(pipe, "%lf %llu %lld %d", &used, &gaps, &now, &audible) != 4 ||
            !audible) {
            std::fprintf(stderr, "playing the AAC movie failed\n");
            if (pipe) pclose(pipe);
            return 1;
        }
        pclose(pipe);
        cpu.push_back(used);
        // The worst run is kept rather than the median, so a single run with gaps still shows.
        underruns = std::max(underruns, gaps);
    }
    std::sort(cpu.begin(), cpu.end());
    std::printf("48 kHz stereo AAC, %d s played, median of %zu runs\n", seconds, cpu.size());
    // With three runs index 1 is the middle one; with two it is the slower. 0.6 s over 30 s prints
    // as 2.00 %.
    std::printf("  processor %.3f s (%.2f %% of one core), underruns at most %llu\n",
                cpu[cpu.size() / 2], 100.0 * cpu[cpu.size() / 2] / seconds, underruns);
    return engine.exitCode ? 1 : 0;
}
