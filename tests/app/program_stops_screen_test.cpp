// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program on an X server, a movie with sound playing into SDL's disk
// driver and an unsaved cut in it, ended by SIGTERM, SIGINT or SIGHUP: it
// ends, and the cut movie is in a recovery copy that ffprobe reads.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "quicktime/sound/played_sound.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/x_screen.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Program {
  public:
    explicit Program(std::vector<std::string> all) {
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ);
    }
    ~Program() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status, 128 + the signal that killed it, or -1 when it ran
    // on for half a minute.
    int Wait() {
        const auto failSafe = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < failSafe) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }
    void Signal(int signal) const { ::kill(pid_, signal); }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Waits (half a minute at most) for the device's file to hold sound that is
// not silence: the movie plays through SDL.
bool SoundIsPlayed(const fs::path& caught) {
    const auto failSafe = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < failSafe) {
        std::error_code error;
        if (fs::file_size(caught, error) > 0 && !error) {
            for (std::int16_t sample : ReadSamples(caught))
                if (sample != 0) return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

}  // namespace

TEST(ProgramStopsOnScreen, ASignalEndsAPlayingMovieWithSoundAndKeepsItsCut) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ScratchFolder folder;
    const fs::path movie = folder / "sound.mov";
    MakeChirpMovie(movie, "pcm_s16le", kPlayedRate, 10.0, 10);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string row = strsignal(signal);
        const fs::path caught = folder / "played.raw";
        const fs::path state = folder / ("state-" + std::to_string(signal));
        fs::remove(caught);
        Program program({"/usr/bin/env", "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=disk",
                         "SDL_DISKAUDIOFILE=" + caught.string(), "XDG_STATE_HOME=" + state.string(),
                         "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS, KAZMO_PROGRAM,
                         movie.string()});
        // Opening a file offers it to the export dialog first: cancelled.
        const std::string exportWindow = WaitForWindow("^Export");
        ASSERT_FALSE(exportWindow.empty()) << row;
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", exportWindow}));
        ASSERT_TRUE(Xdotool({"key", "Escape"}));
        const std::string frame = WaitForWindow("^Kazmo Clip Converter$");
        ASSERT_FALSE(frame.empty()) << row;
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", frame}));
        // Ten frames selected and cut, then the rest plays.
        std::vector<std::string> keys = {"key", "--delay", "20"};
        for (int i = 0; i < 10; ++i) keys.push_back("shift+Right");
        keys.insert(keys.end(), {"ctrl+x", "space"});
        ASSERT_TRUE(Xdotool(keys)) << row;
        ASSERT_TRUE(SoundIsPlayed(caught)) << row;

        program.Signal(signal);
        EXPECT_EQ(program.Wait(), 1) << row;
        const fs::path copy = state / "kazmo-clip-converter/recovered/sound.mov";
        const ProcessResult probe = RunProcess(
            "ffprobe",
            {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", copy.string()});
        EXPECT_EQ(probe.exitCode, 0) << row << ": " << probe.err;
        EXPECT_EQ(probe.out, "video\naudio\n") << row;
    }
}
