// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <chrono>

// Spawns a program, blocks until it ends and turns the kernel's record of it into a Measurement; a
// failed spawn or wait returns the defaults, with exitCode -1.
extern char** environ;

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Measurement RunMeasured(const std::vector<std::string>& argv, bool showOutput) {
    Measurement m;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!showOutput) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    double start = NowSeconds();
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return m;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child, not of all children reaped so far, so a larger earlier
    // run does not raise this peak.
    if (wait4(pid, &status, 0, &usage) != pid) return m;
    m.seconds = NowSeconds() - start;
    m.peakKiB = usage.ru_maxrss;
    // A child ended by a signal keeps exitCode -1, which BestOf and MedianOf treat as a failed
    // run.
    if (WIFEXITED(status)) m.exitCode = WEXITSTATUS(status);
    return m;
}
