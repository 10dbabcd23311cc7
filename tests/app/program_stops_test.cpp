// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program, as a whole process without a screen, ended by SIGTERM,
// SIGINT or SIGHUP at different moments of an import, and by Ctrl+Q's
// Quit: it ends, with its work folder gone.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "clip/work_folder.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path& WorkBase() {
    static const fs::path base = fs::path(KAZMO_PROGRAM).parent_path() / "temp";
    return base;
}

// The run folders in the work folder's base, and the frame files in them.
struct WorkLeft {
    int runFolders = 0;
    int frameFiles = 0;
};

WorkLeft WhatIsLeft() {
    WorkLeft left;
    std::error_code error;
    for (const auto& run : fs::directory_iterator(WorkBase(), error)) {
        if (!run.path().filename().string().starts_with("run-")) continue;
        ++left.runFolders;
        std::error_code inner;
        for (const auto& file : fs::directory_iterator(run.path(), inner))
            left.frameFiles += file.path().extension() == ".bmp";
    }
    return left;
}

class Program {
  public:
    Program(const std::vector<std::string>& arguments, const fs::path& state) {
        std::vector<std::string> all = {"/usr/bin/env", "QT_QPA_PLATFORM=offscreen",
                                        "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS,
                                        "XDG_STATE_HOME=" + state.string(), KAZMO_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status once it ended (128 + the signal that killed it), or
    // -1 when it ran on for a minute (it is killed then).
    int Wait() {
        const auto failSafe = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < failSafe) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    void Signal(int signal) const { ::kill(pid_, signal); }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Waits (a minute at most) until the run's folder holds `frames` frame
// files or more.
bool FrameFilesReach(int frames) {
    const auto failSafe = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < failSafe) {
        if (WhatIsLeft().frameFiles >= frames) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace

TEST(ProgramStops, ASignalEndsTheProgramAndLeavesNoWorkFolder) {
    struct Moment {
        const char* name;
        std::uint32_t clipFrames;
        int waitForFrames;  // frame files written before the signal
    };
    const Moment moments[] = {
        {"while the frames are written", 3000, 1},
        {"once the frames are written", 30, 30},
    };
    ScratchFolder folder;
    for (const Moment& moment : moments) {
        const std::string clip = (folder / "walk.kvd").string();
        std::string problem;
        ASSERT_TRUE(
            WriteTestClip(TestClipSpec{160, 120, moment.clipFrames, 15.0, 0, 0}, clip, problem))
            << problem;
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            const std::string row = std::string(moment.name) + ", " + strsignal(signal);
            // What runs killed outright before left (the program removes
            // it too) would read as this run's frames.
            (void)RemoveEndedRunFolders(WorkBase().string() + "/");
            Program program({"--import", clip}, folder / "state");
            ASSERT_TRUE(FrameFilesReach(moment.waitForFrames)) << row;
            program.Signal(signal);
            EXPECT_EQ(program.Wait(), 1) << row;
            const WorkLeft left = WhatIsLeft();
            EXPECT_EQ(left.runFolders, 0) << row;
            EXPECT_EQ(left.frameFiles, 0) << row;
            EXPECT_FALSE(fs::exists(folder / "state")) << row << ": nothing changed to recover";
        }
    }
}

// Watches a file for a process to have read it (opened and closed it).
class ReadWatch {
  public:
    explicit ReadWatch(const fs::path& file) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (fd_ >= 0) (void)inotify_add_watch(fd_, file.c_str(), IN_CLOSE_NOWRITE);
    }
    ~ReadWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Waits (a minute at most) for the first read since the watch began.
    bool WaitForRead() const {
        pollfd p{fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&p, 1, 60000) != 1) return false;
        alignas(inotify_event) char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

  private:
    int fd_;
};

// A movie named on the command line is offered to the export dialog, a
// modal dialog with a loop of its own: a signal then, or as it opens,
// cancels it and ends the program.
TEST(ProgramStops, ASignalEndsTheProgramWhileAModalDialogIsUp) {
    ScratchFolder folder;
    const fs::path movie = folder / "walk.mov";
    ASSERT_EQ(
        RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=80x60:rate=10",
                              "-frames:v", "10", "-c:v", "mjpeg", movie.string()})
            .exitCode,
        0);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const ReadWatch watch(movie);
        Program program({movie.string()}, folder / "state");
        ASSERT_TRUE(watch.WaitForRead()) << strsignal(signal);
        program.Signal(signal);
        EXPECT_EQ(program.Wait(), 1) << strsignal(signal);
        EXPECT_EQ(WhatIsLeft().runFolders, 0) << strsignal(signal);
    }
}

// Quit leaves no run folder (nor its lock) behind.
TEST(ProgramStops, QuitRemovesTheRunFolder) {
    ScratchFolder folder;
    const std::string clip = (folder / "walk.kvd").string();
    std::string problem;
    ASSERT_TRUE(WriteTestClip(TestClipSpec{32, 24, 12, 15.0, 0, 0}, clip, problem)) << problem;
    Program program({"--import", clip, "--quit-when-shown"}, folder / "state");
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(WhatIsLeft().runFolders, 0);
}
