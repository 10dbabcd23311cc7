// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own speed, each run a whole process that ends once its
// windows are painted (`--quit-when-shown`), then quits as Ctrl+Q does:
//
// (a) Import of a clip from the command line (`--import`) to its shown
//     movie window, beside `kvdconvert --via-bitmaps` converting the same
//     clip the same way (frame bitmaps, then the image importer), run in
//     pairs, one after the other; target: at most 1.2 x kvdconvert.
// (b) Start-up to the painted frame window; target: under 300 ms.
// (c) A movie of FRAMES frames named on the command line to its painted
//     window (bench_program_open: the program's start-up with the export
//     question cancelled at once); target: under 200 ms.
//
//   bench_program [FRAMES] [RUNS]   (9000, 5)
//
// Every figure is the median of RUNS runs; (a) also gives the median of
// the pair-by-pair ratios. Without a display the program draws offscreen
// (QT_QPA_PLATFORM=offscreen unless set otherwise).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

bool Failed(const Measurement& m, const char* what) {
    if (m.exitCode == 0) return false;
    std::fprintf(stderr, "%s failed with exit code %d\n", what, m.exitCode);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t frames = argc > 1 ? static_cast<std::uint32_t>(std::atol(argv[1])) : 9000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path work = fs::temp_directory_path() / "kazmo-bench-program";
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path clip = work / "walk.kvd", movie = work / "walk.mov",
                   converted = work / "converted.mov";
    std::string problem;
    if (!WriteTestClip(TestClipSpec{160, 120, frames, 15.0, 0, 0}, clip.string(), problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    if (Failed(RunMeasured({KVDCONVERT_PATH, "-f", "-o", movie.string(), clip.string()}),
               "making the movie"))
        return 1;

    // (a) in pairs, so that a change of the machine's load touches both.
    std::vector<double> program, tool, ratios;
    for (int i = 0; i < runs; ++i) {
        const Measurement ours =
            RunMeasured({PROGRAM_PATH, "--import", clip.string(), "--quit-when-shown"});
        fs::remove(converted);
        const Measurement theirs = RunMeasured(
            {KVDCONVERT_PATH, "--via-bitmaps", "-f", "-o", converted.string(), clip.string()});
        if (Failed(ours, "the program's import") || Failed(theirs, "kvdconvert --via-bitmaps"))
            return 1;
        program.push_back(ours.seconds);
        tool.push_back(theirs.seconds);
        ratios.push_back(ours.seconds / theirs.seconds);
    }
    fs::remove(converted);
    std::printf("import of a clip of %u frames of 160x120 to its shown window, %d pairs\n", frames,
                runs);
    std::printf("  kazmo-clip-converter --import   median %8.3f s\n", Median(program));
    std::printf("  kvdconvert --via-bitmaps        median %8.3f s\n", Median(tool));
    std::printf("  pair ratios:");
    for (double r : ratios) std::printf(" %.3f", r);
    std::printf("\n  median ratio program/kvdconvert %8.3f   (target <= 1.2)\n", Median(ratios));

    const Measurement startUp = MedianOf(runs, {PROGRAM_PATH, "--quit-when-shown"}, [] {});
    if (Failed(startUp, "start-up")) return 1;
    std::printf("start-up to the painted frame window, median of %d\n", runs);
    std::printf("  kazmo-clip-converter            %8.1f ms   (target < 300)\n",
                startUp.seconds * 1e3);

    const Measurement open = MedianOf(runs, {OPEN_PATH, movie.string()}, [] {});
    if (Failed(open, "opening the movie")) return 1;
    std::printf("a movie of %u frames from the command line to its painted window, median of %d\n",
                frames, runs);
    std::printf("  program start-up with the movie %8.1f ms   (target < 200)\n",
                open.seconds * 1e3);
    fs::remove_all(work);
    return 0;
}
