// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kvdconvert stopped by a signal, or killed outright, at every stage of an
// export or a hint; two runs racing for one name; names near the system's
// limit.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/kvdconvert.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

// A run of kvdconvert with its standard error on a terminal of its own, so
// that it draws its progress bars, which tell the test what stage it is in.
class Converter {
  public:
    explicit Converter(const std::vector<std::string>& args) {
        std::vector<std::string> all = {ToolPath("kvdconvert").string()};
        all.insert(all.end(), args.begin(), args.end());
        int terminal = -1;
        pid_ = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        terminal_ = terminal;
    }
    ~Converter() {
        if (!ended_ && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0) ::close(terminal_);
    }

    // Reads what it says until `text` was said (true), or it ended or
    // said nothing of the kind for a minute.
    bool WaitFor(const std::string& text) {
        const auto failSafe = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (said_.find(text) == std::string::npos) {
            if (!ReadSome() || std::chrono::steady_clock::now() > failSafe)
                return said_.find(text) != std::string::npos;
        }
        return true;
    }
    // Waits for the end (a minute at most, then it is killed and -1
    // answered); its exit status, or 128 + the signal that ended it.
    int Wait() {
        const auto failSafe = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!ended_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                while (ReadSome(true)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > failSafe) return -1;
            ReadSome();
        }
        return -1;
    }
    void Signal(int signal) const { ::kill(pid_, signal); }
    const std::string& said() const { return said_; }

  private:
    // Reads what is there within 50 ms; false once the terminal is closed
    // (the process ended), or, with `untilQuiet`, once nothing came.
    bool ReadSome(bool untilQuiet = false) {
        pollfd p{terminal_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) return !untilQuiet;
        char buffer[4096];
        const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
        if (n <= 0) return false;
        said_.append(buffer, std::size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int terminal_ = -1;
    bool ended_ = false;
    std::string said_;
};

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string MakeClip(const fs::path& folder, const std::string& name, TestClipSpec spec) {
    const std::string path = (folder / name).string();
    std::string problem;
    EXPECT_TRUE(WriteTestClip(spec, path, problem)) << problem;
    return path;
}

struct Operation {
    const char* name;
    std::vector<std::string> options;
    const char* destination;  // the file (or the first image) it writes
    const char* stageLabel;   // the progress bar of its export or hint stage
};

const Operation kOperations[] = {
    {"mp4", {"--format", "mp4"}, "clip.mp4", "Exporting movie"},
    {"avi", {"--format", "avi"}, "clip.avi", "Exporting movie"},
    {"png", {"--format", "png"}, "clip1.png", "Exporting movie"},
    {"hint", {"--hint"}, "clip.mov", "Hinting movie"},
};

using KvdconvertStops = KvdconvertScratch;

}  // namespace

// Ctrl+C, SIGTERM and SIGHUP end a run at each stage with exit 1, nothing at
// the destination and nothing of the run left.
TEST_F(KvdconvertStops, ASignalEndsEveryStageWithNothingLeft) {
    struct Moment {
        const char* name;
        bool exporting;  // the export or hint stage, else the conversion before it
    };
    const Moment moments[] = {{"converting", false}, {"exporting", true}};
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    const fs::path work = folder_ / "w";
    for (const Operation& op : kOperations)
        for (const Moment& moment : moments)
            for (int signal : signals) {
                const std::string row =
                    std::string(op.name) + " " + moment.name + " " + strsignal(signal);
                fs::remove_all(work);
                fs::create_directory(work);
                const std::string clip = MakeClip(work, "clip.kvd", {320, 240, 600, 15.0, 0, 0});
                std::vector<std::string> args = op.options;
                args.push_back(clip);
                Converter run(args);
                ASSERT_TRUE(run.WaitFor(moment.exporting ? op.stageLabel : "Writing movie"))
                    << row << ": " << run.said();
                run.Signal(signal);
                EXPECT_EQ(run.Wait(), 1) << row << ": " << run.said();
                EXPECT_EQ(Names(work), std::vector<std::string>{"clip.kvd"}) << row;
                EXPECT_TRUE(fs::is_empty(tmp_)) << row;
            }
}

// What a run killed outright left beside its destination is removed by the
// next run that writes there, whatever it exports.
TEST_F(KvdconvertStops, TheNextRunRemovesWhatAKilledOneLeft) {
    for (const Operation& op : kOperations) {
        const fs::path work = folder_ / op.name;
        fs::create_directory(work);
        const std::string clip = MakeClip(work, "clip.kvd", {320, 240, 600, 15.0, 0, 0});
        std::vector<std::string> args = op.options;
        args.push_back(clip);
        {
            Converter killed(args);
            ASSERT_TRUE(killed.WaitFor(op.stageLabel)) << op.name;
            killed.Signal(SIGKILL);
            EXPECT_EQ(killed.Wait(), 128 + SIGKILL);
        }
        ASSERT_GT(Names(work).size(), 1u) << op.name << ": the killed run left nothing to remove";
        const std::string small = MakeClip(work, "clip.kvd", {32, 32, 3, 15.0, 0, 0});
        args.back() = small;
        Converter next(args);
        ASSERT_EQ(next.Wait(), 0) << op.name << ": " << next.said();
        const std::vector<std::string> names = Names(work);
        EXPECT_TRUE(std::none_of(names.begin(), names.end(),
                                 [](const std::string& n) { return n[0] == '.'; }))
            << op.name << ": " << ::testing::PrintToString(names);
        const ProcessResult probe =
            RunProcess("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type", "-of",
                                   "csv=p=0", (work / op.destination).string()});
        EXPECT_EQ(probe.exitCode, 0) << op.name << ": " << probe.err;
    }
}

// Two runs exporting to one name at once without -f: one writes it, the
// other is refused with the reason, and nothing else stays.
TEST_F(KvdconvertStops, OfTwoRunsToOneNameTheSecondIsRefused) {
    for (const Operation& op : kOperations) {
        const fs::path work = folder_ / op.name;
        fs::create_directory(work);
        const std::string a = MakeClip(work, "a.kvd", {64, 48, 40, 15.0, 0, 0});
        const std::string b = MakeClip(work, "b.kvd", {64, 48, 40, 15.0, 0, 0});
        const std::string target = (work / op.destination).string();
        auto argsFor = [&](const std::string& clip) {
            std::vector<std::string> args = op.options;
            if (std::string(op.name) != "png")
                args.insert(args.end(), {"-o", target});
            else
                args.insert(args.end(), {"-o", (work / "clip.png").string()});
            args.push_back(clip);
            return args;
        };
        Converter first(argsFor(a)), second(argsFor(b));
        const int one = first.Wait(), two = second.Wait();
        EXPECT_EQ(std::min(one, two), 0) << op.name << ": " << first.said() << second.said();
        EXPECT_EQ(std::max(one, two), 1) << op.name << ": " << first.said() << second.said();
        const std::string& refused = one == 1 ? first.said() : second.said();
        EXPECT_NE(refused.find("exists already"), std::string::npos) << op.name << ": " << refused;
        std::vector<std::string> names = Names(work);
        EXPECT_TRUE(std::all_of(names.begin(), names.end(),
                                [](const std::string& n) { return n[0] != '.'; }))
            << op.name << ": " << ::testing::PrintToString(names);
        EXPECT_EQ(RunProcess("ffprobe", {"-v", "error", target}).exitCode, 0) << op.name;
    }
}

// A stop while --bitmaps writes its frames leaves no frame file, and an
// earlier set as it was.
TEST_F(KvdconvertStops, AStopDuringBitmapsLeavesNoPartOfTheSet) {
    for (const bool earlier : {false, true}) {
        const fs::path frames = folder_ / (earlier ? "replaced" : "new");
        fs::create_directory(frames);
        if (earlier) WriteWholeFile(frames / "temp_1.bmp", {5});
        const std::string clip = MakeClip(folder_.path(), "clip.kvd", {320, 240, 600, 15.0, 0, 0});
        Converter run({"--bitmaps", "-f", frames.string(), clip});
        ASSERT_TRUE(run.WaitFor("Writing frames")) << run.said();
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Wait(), 1) << run.said();
        EXPECT_EQ(Names(frames),
                  earlier ? std::vector<std::string>{"temp_1.bmp"} : std::vector<std::string>{})
            << earlier;
        if (earlier) {
            EXPECT_EQ(ReadWholeFile(frames / "temp_1.bmp"), std::vector<std::uint8_t>{5});
        }
    }
}

// A clip whose name fills what a file name holds exports in every format:
// the hidden work names stay within the limit.
TEST_F(KvdconvertStops, NamesNearTheLimitExportInEveryFormat) {
    struct Length {
        const char* name;
        std::size_t stem;  // the clip's name without ".kvd"
    };
    const Length lengths[] = {{"a 234-byte name", 230}, {"a 251-byte name", 247}};
    for (const Operation& op : kOperations)
        for (const Length& length : lengths) {
            const std::string row = std::string(op.name) + ", " + length.name;
            const fs::path work = folder_ / (std::string(op.name) + std::to_string(length.stem));
            fs::create_directory(work);
            const std::string stem(length.stem, 'n');
            const std::string clip = MakeClip(work, stem + ".kvd", {32, 32, 3, 15.0, 0, 0});
            std::vector<std::string> args = op.options;
            args.push_back(clip);
            Converter run(args);
            ASSERT_EQ(run.Wait(), 0) << row << ": " << run.said();
            const std::string written = std::string(op.destination).replace(0, 4, stem);
            std::vector<std::string> expected = {written, stem + ".kvd"};
            if (std::string(op.name) == "png")
                for (const char* n : {"2.png", "3.png"}) expected.push_back(stem + n);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Names(work), expected) << row;
            EXPECT_EQ(RunProcess("ffprobe", {"-v", "error", (work / written).string()}).exitCode, 0)
                << row;
        }
}
