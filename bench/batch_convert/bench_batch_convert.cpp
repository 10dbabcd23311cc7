// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Many clips at once: CLIPS synthetic 160 x 120 clips of FRAMES frames are
// converted with kvdconvert -j 1 and with -j N for each N given, RUNS runs
// each; prints the median wall time, its ratio to -j 1, and the largest
// peak memory of one process of the run (each clip has a process of its
// own, so the whole run holds about N times that).
//
//   bench_batch_convert [FRAMES (9000)] [CLIPS (8)] [RUNS (3)] [N ... (2 4)]
//
// Run it under taskset to choose the cores (taskset -c 2-5 for four).

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "measure.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

bool MakeClip(const fs::path& clip, std::uint32_t frames) {
    std::string problem;
    if (!WriteTestClip(TestClipSpec{160, 120, frames, 15.0, 0, 0}, clip.string(), problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }
    // On the disk before any run, so that the write-back of the clips does
    // not compete with the runs.
    const int fd = ::open(clip.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t frames = argc > 1 ? std::uint32_t(std::atol(argv[1])) : 9000;
    const int clips = argc > 2 ? std::atoi(argv[2]) : 8;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    std::vector<int> jobs;
    for (int i = 4; i < argc; ++i) jobs.push_back(std::atoi(argv[i]));
    if (jobs.empty()) jobs = {2, 4};
    if (frames == 0 || clips <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: bench_batch_convert [FRAMES] [CLIPS] [RUNS] [N ...]\n");
        return 2;
    }

    const fs::path root =
        fs::temp_directory_path() / ("kazmo-bench-batch-" + std::to_string(getpid()));
    // The clips (2 bytes a pixel) and one run's movies (3) must fit beside
    // what the disk holds: a full disk would fail the runs, and others'.
    const std::uintmax_t needed = std::uintmax_t(clips) * frames * 160 * 120 * 5 * 11 / 10;
    std::error_code error;
    const fs::space_info space = fs::space(fs::temp_directory_path(), error);
    if (error || space.available < needed) {
        std::fprintf(stderr, "bench_batch_convert: %s has %ju MB free; the run needs %ju MB\n",
                     fs::temp_directory_path().c_str(), std::uintmax_t(space.available >> 20),
                     needed >> 20);
        return 1;
    }
    // Whatever way the run ends, its files go.
    struct Removal {
        fs::path root;
        ~Removal() {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        }
    } removal{root};
    const fs::path out = root / "movies";
    fs::create_directories(out);
    std::vector<std::string> base = {KVDCONVERT_PATH, "-f", "-d", out.string()};
    std::vector<std::string> clipPaths;
    for (int i = 0; i < clips; ++i) {
        const fs::path clip = root / ("clip-" + std::to_string(i) + ".kvd");
        if (!MakeClip(clip, frames)) return 1;
        clipPaths.push_back(clip.string());
    }
    auto prepare = [&] {
        fs::remove_all(out);
        fs::create_directories(out);
        ::sync();
    };
    auto argvFor = [&](int n) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"-j", std::to_string(n)});
        args.insert(args.end(), clipPaths.begin(), clipPaths.end());
        return args;
    };

    std::printf("%d clips of %u frames (160 x 120), median of %d runs\n", clips, frames, runs);
    const Measurement one = MedianOf(runs, argvFor(1), prepare);
    if (one.exitCode != 0) {
        std::fprintf(stderr, "kvdconvert -j 1 failed (%d)\n", one.exitCode);
        return 1;
    }
    std::printf("  -j 1   %7.2f s   peak %6ld KiB a process\n", one.seconds, one.peakKiB);
    for (int n : jobs) {
        const Measurement m = MedianOf(runs, argvFor(n), prepare);
        if (m.exitCode != 0) {
            std::fprintf(stderr, "kvdconvert -j %d failed (%d)\n", n, m.exitCode);
            return 1;
        }
        std::printf("  -j %-3d %7.2f s   peak %6ld KiB a process   %.2f x faster than -j 1\n", n,
                    m.seconds, m.peakKiB, one.seconds / m.seconds);
    }
    return 0;
}
