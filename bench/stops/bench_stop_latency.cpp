// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// How long a stop takes: kvdconvert is sent SIGTERM once each stage of a
// conversion or an export has begun (told by its progress bar, drawn on a
// terminal of its own), and the program once an Import writes its frames;
// the time from the signal to the end of the process is measured. Prints
// the median and the largest of RUNS runs for each; a stop should take
// less than a second.
//
//   bench_stop_latency [RUNS (5)] [FRAMES (600)]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_clip.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Runs `argv` with standard error on a new terminal, sends SIGTERM once
// `label` was drawn (or, with an empty label, once `ready` answers true),
// and answers the seconds to its end; -1 when the moment never came.
template <typename Ready>
double StopTime(std::vector<std::string> argv, const std::string& label, Ready ready) {
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::execv(args[0], args.data());
        _exit(127);
    }
    std::string said;
    const auto failSafe = Clock::now() + std::chrono::minutes(1);
    auto drain = [&](int ms) {
        pollfd p{terminal, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        char buffer[4096];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0) return false;
        said.append(buffer, std::size_t(n));
        return true;
    };
    bool reached = false;
    while (!reached && Clock::now() < failSafe) {
        if (!drain(label.empty() ? 1 : 20)) break;
        reached = label.empty() ? ready() : said.find(label) != std::string::npos;
    }
    if (!reached) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(terminal);
        return -1;
    }
    const auto sent = Clock::now();
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) drain(1);
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    ::close(terminal);
    return seconds;
}

void Report(const char* what, std::vector<double> times) {
    if (times.empty() || std::find(times.begin(), times.end(), -1.0) != times.end()) {
        std::printf("%-40s  the moment to stop at never came\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-40s  median %6.3f s   largest %6.3f s\n", what, times[times.size() / 2],
                times.back());
}

bool FrameFileIn(const fs::path& base) {
    std::error_code error;
    for (const auto& run : fs::directory_iterator(base, error)) {
        std::error_code inner;
        for (const auto& file : fs::directory_iterator(run.path(), inner))
            if (file.path().extension() == ".bmp") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::uint32_t frames = argc > 2 ? std::uint32_t(std::max(30, std::atoi(argv[2]))) : 600;
    char pattern[] = "/tmp/bench-stops-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    const fs::path work = pattern;
    const std::string clip = (work / "walk.kvd").string();
    std::string problem;
    if (!WriteTestClip(TestClipSpec{640, 480, frames, 15.0, 0, 0}, clip, problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    std::printf("SIGTERM to the end of the process, %d runs, a clip of %u frames of 640 x 480\n",
                runs, frames);
    struct Stage {
        const char* name;
        std::vector<std::string> options;
        const char* label;
    };
    const Stage stages[] = {
        {"kvdconvert, writing the movie", {"-f"}, "Writing movie"},
        {"kvdconvert --via-bitmaps, writing frames", {"-f", "--via-bitmaps"}, "Writing frames"},
        {"kvdconvert --format mp4, exporting", {"-f", "--format", "mp4"}, "Exporting movie"},
        {"kvdconvert --format avi, exporting", {"-f", "--format", "avi"}, "Exporting movie"},
        {"kvdconvert --format png, exporting", {"-f", "--format", "png"}, "Exporting movie"},
        {"kvdconvert --hint, hinting", {"-f", "--hint"}, "Hinting movie"},
    };
    for (const Stage& stage : stages) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            std::vector<std::string> args = {KVDCONVERT_PATH};
            args.insert(args.end(), stage.options.begin(), stage.options.end());
            args.push_back(clip);
            times.push_back(StopTime(args, stage.label, [] { return false; }));
        }
        Report(stage.name, times);
    }
    const fs::path base = fs::path(PROGRAM_PATH).parent_path() / "temp";
    std::vector<double> times;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_STATE_HOME", (work / "state").c_str(), 1);
    for (int i = 0; i < runs; ++i)
        times.push_back(
            StopTime({PROGRAM_PATH, "--import", clip}, "", [&base] { return FrameFileIn(base); }));
    Report("the program, Import writing frames", times);
    std::error_code error;
    fs::remove_all(work, error);
    return 0;
}
