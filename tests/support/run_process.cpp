// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>

// Runs a child program with its outputs tied to two pipes, drains both until they close, then
// reaps the child and turns its wait status into an exit code. The order matters: the parent drops
// its own write ends before reading, and reads before it waits. Tool paths are built separately,
// from an environment variable.
extern char** environ;

namespace {

struct Pipe {
    int fds[2] = {-1, -1};
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
};

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments) {
    ProcessResult result;
    Pipe out, err;
    // The child's copies at 1 and 2 come from dup2, which clears close-on-exec; the original
    // descriptors vanish at exec.
    if (pipe2(out.fds, O_CLOEXEC) != 0 || pipe2(err.fds, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fds[1], 2);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, read would never report end of file. The -1 stops ~Pipe
    // closing the number twice.
    close(out.fds[1]);
    out.fds[1] = -1;
    close(err.fds[1]);
    err.fds[1] = -1;
    if (spawned != 0) return result;

    pollfd polls[2] = {{out.fds[0], POLLIN, 0}, {err.fds[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(polls, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (polls[i].fd < 0 || polls[i].revents == 0) continue;
            ssize_t n = read(polls[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                // poll skips negative descriptors, so the other pipe goes on alone.
                polls[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

std::filesystem::path ToolPath(const std::string& name) {
    const char* dir = std::getenv("KAZMO_TOOLS_DIR");
    std::filesystem::path base = dir ? dir : "tools";
    // With the variable unset, "kvdconvert" gives tools/kvdconvert/kvdconvert.
    return base / name / name;
}
