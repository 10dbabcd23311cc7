// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Many clips at once: kvdconvert -j, --skip-existing and --json as a batch
// scheduler drives them, and signals that stop every clip.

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
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/kvdconvert.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/wait.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The video frames ffprobe counts in a file.
std::string FramesIn(const fs::path& file) {
    ProcessResult r = RunProcess(
        "ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                    "stream=nb_read_frames", "-of", "csv=p=0", file.string()});
    std::string n = r.out;
    while (!n.empty() && (n.back() == '\n' || n.back() == '\r')) n.pop_back();
    return n;
}

// One event as an independent reader (Python's json) read it: the event,
// the clip's name as bytes, and whether it gave a message or a reason.
struct ReadEvent {
    std::string event;
    std::string clip;
    bool saysWhy = false;
};

// Reads kvdconvert's standard output with Python's strict JSON reader; a
// line it refuses fails the test.
std::vector<ReadEvent> ReadEvents(const std::string& out, const fs::path& scratch) {
    const fs::path lines = scratch / "events.jsonl";
    WriteWholeFile(lines, std::vector<std::uint8_t>(out.begin(), out.end()));
    const char* script =
        "import json, os, sys\n"
        "for line in open(sys.argv[1], encoding='utf-8'):\n"
        "    e = json.loads(line)\n"
        "    assert set(e) >= {'event', 'clip', 'destination'}, e\n"
        "    why = e.get('message') or e.get('reason') or ''\n"
        "    print(e['event'], os.fsencode(e['clip']).hex(), 1 if why else 0)\n";
    ProcessResult r = RunProcess("python3", {"-c", script, lines.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err << "\n" << out;
    std::vector<ReadEvent> events;
    std::istringstream in(r.out);
    std::string event, hex;
    int why = 0;
    while (in >> event >> hex >> why) {
        std::string clip;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            clip += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        events.push_back({event, clip, why == 1});
    }
    return events;
}

// A run of kvdconvert whose outputs are read as it goes.
class Batch {
  public:
    explicit Batch(const std::vector<std::string>& args) {
        std::vector<std::string> all = {KvdconvertPath()};
        all.insert(all.end(), args.begin(), args.end());
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Batch() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            (void)Wait();
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    // Reads until `seen` holds for what was printed; false when the run
    // ended first or the fail-safe passed.
    template <class Seen>
    bool ReadUntil(Seen&& seen) {
        const auto failSafe = std::chrono::steady_clock::now() + kWaitLimit;
        while (!seen(out)) {
            if (!ReadSome() || std::chrono::steady_clock::now() > failSafe) return seen(out);
        }
        return true;
    }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // Reads to the end; the exit status, or 128 + the signal that ended it.
    int Wait() {
        while (ReadSome()) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string out, err;

  private:
    // Reads what comes next; false once both outputs are closed.
    bool ReadSome() {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (out_ < 0 && err_ < 0) return false;
        if (::poll(fds, 2, 1000) <= 0) return true;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].revents == 0) continue;
            int& fd = k == 0 ? out_ : err_;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fd);
                fd = -1;
            } else {
                (k == 0 ? out : err).append(buffer, std::size_t(n));
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool ended_ = false;
};

class KvdconvertBatch : public ::testing::Test {
  protected:
    void SetUp() override {
        tmp_ = folder_ / "tmp";
        fs::create_directory(tmp_);
        const char* old = std::getenv("TMPDIR");
        oldTmp_ = old ? old : "";
        hadTmp_ = old != nullptr;
        setenv("TMPDIR", tmp_.c_str(), 1);
        clips_ = folder_ / "clips";
        fs::create_directory(clips_);
    }
    void TearDown() override {
        if (hadTmp_)
            setenv("TMPDIR", oldTmp_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    ScratchFolder folder_;
    fs::path tmp_, clips_;
    bool hadTmp_ = false;
    std::string oldTmp_;
};

struct WayCase {
    const char* name;
    std::vector<std::string> options;
    const char* extension;  // of what each clip gives; an image sequence's first image
};

class KvdconvertBatchWays : public KvdconvertBatch,
                            public ::testing::WithParamInterface<WayCase> {};

// Each clip's movie is placed as one clip alone would place it, with its
// own frames, and said once.
TEST_P(KvdconvertBatchWays, ConvertEveryClipAsOneAfterTheOtherWould) {
    std::vector<std::string> args = GetParam().options;
    for (int i = 0; i < 5; ++i)
        args.push_back(MakeClipFile(clips_, {32, 24, std::uint32_t(2 + i), 10.0, 0, 0},
                                    "c" + std::to_string(i) + ".kvd"));
    ProcessResult r = Kvdconvert(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (int i = 0; i < 5; ++i) {
        const std::string stem = "c" + std::to_string(i);
        const fs::path made = clips_ / (stem + GetParam().extension);
        if (std::string(GetParam().extension) == "1.png")
            EXPECT_TRUE(fs::exists(clips_ / (stem + std::to_string(2 + i) + ".png"))) << stem;
        else
            EXPECT_EQ(FramesIn(made), std::to_string(2 + i)) << made;
        const std::string said = (clips_ / (stem + ".kvd")).string() + " -> ";
        EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(said), r.out.rfind(said)) << r.out;
    }
    for (const std::string& name : Names(clips_)) EXPECT_NE(name[0], '.') << name;
    EXPECT_TRUE(fs::is_empty(tmp_));
}

const WayCase kWays[] = {
    {"OneAtATime", {"-j", "1"}, ".mov"},
    {"ThreeAtOnce", {"-j", "3"}, ".mov"},
    {"OnePerProcessor", {}, ".mov"},
    {"ThroughBitmaps", {"-j", "3", "--via-bitmaps"}, ".mov"},
    {"ExportedToMpeg4", {"-j", "3", "--format", "mp4"}, ".mp4"},
    {"ExportedAsImages", {"-j", "2", "--format", "png"}, "1.png"},
    {"Hinted", {"-j", "3", "--hint"}, ".mov"},
};

INSTANTIATE_TEST_SUITE_P(Ways, KvdconvertBatchWays, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

// A clip that fails does not stop the others; the status says one failed.
TEST_F(KvdconvertBatch, AFailingClipDoesNotStopTheOthers) {
    const std::string a = MakeClipFile(clips_, {32, 24, 3, 10.0, 0, 0}, "a.kvd");
    const std::string empty = MakeClipFile(clips_, {32, 24, 0, 10.0, 0, 0}, "empty.kvd");
    const std::string b = MakeClipFile(clips_, {32, 24, 4, 10.0, 0, 0}, "b.kvd");
    const std::string missing = (clips_ / "missing.kvd").string();
    ProcessResult r = Kvdconvert({"-j", "3", a, empty, missing, b});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(FramesIn(clips_ / "a.mov"), "3");
    EXPECT_EQ(FramesIn(clips_ / "b.mov"), "4");
    EXPECT_NE(r.err.find(empty + " cannot be converted: it holds no frames"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
    EXPECT_EQ(Names(clips_),
              (std::vector<std::string>{"a.kvd", "a.mov", "b.kvd", "b.mov", "empty.kvd"}));
}

struct SkipCase {
    const char* name;
    std::vector<std::string> options;
    const char* existing;  // what the first clip's earlier run left
};

class KvdconvertSkip : public KvdconvertBatch, public ::testing::WithParamInterface<SkipCase> {};

// An interrupted batch run again resumes: what exists is passed over, left
// as it was, and counted as done.
TEST_P(KvdconvertSkip, PassesOverWhatExistsAndConvertsTheRest) {
    std::vector<std::string> args = GetParam().options;
    args.push_back("--skip-existing");
    for (const char* name : {"a.kvd", "b.kvd", "c.kvd"})
        args.push_back(MakeClipFile(clips_, {32, 24, 3, 10.0, 0, 0}, name));
    const fs::path existing = clips_ / GetParam().existing;
    WriteWholeFile(existing, {9, 9});
    ProcessResult r = Kvdconvert(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(existing), (std::vector<std::uint8_t>{9, 9}));
    EXPECT_NE(
        r.out.find(args[args.size() - 3] + ": skipped, " + existing.string() + " exists already"),
        std::string::npos)
        << r.out;
    for (const char* stem : {"b", "c"})
        EXPECT_NE(r.out.find((clips_ / stem).string() + ".kvd -> "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find((clips_ / "a").string() + ".kvd -> "), std::string::npos) << r.out;
}

const SkipCase kSkips[] = {
    {"MoviesOneAtATime", {"-j", "1"}, "a.mov"},
    {"MoviesAtOnce", {"-j", "3"}, "a.mov"},
    {"Exports", {"-j", "3", "--format", "avi"}, "a.avi"},
    {"Images", {"-j", "3", "--format", "jpeg"}, "a1.jpg"},
};

INSTANTIATE_TEST_SUITE_P(Batches, KvdconvertSkip, ::testing::ValuesIn(kSkips),
                         [](const auto& info) { return std::string(info.param.name); });

class KvdconvertJson : public KvdconvertBatch, public ::testing::WithParamInterface<const char*> {};

// --json: one object a line, read by a strict reader, with every clip's
// events in order and its name back byte for byte, whatever it holds.
TEST_P(KvdconvertJson, ReportsEveryClipsEventsForAnyName) {
    const std::string good = MakeClipFile(clips_, {32, 24, 3, 10.0, 0, 0}, "good.kvd");
    // (A backslash is read as a folder separator in a clip's name.)
    const std::string odd =
        MakeClipFile(clips_, {32, 24, 2, 10.0, 0, 0}, "odd \"q\" \n\t \xff caf\xc3\xa9.kvd");
    const std::string empty = MakeClipFile(clips_, {32, 24, 0, 10.0, 0, 0}, "empty.kvd");
    const std::string old = MakeClipFile(clips_, {32, 24, 2, 10.0, 0, 0}, "old.kvd");
    WriteWholeFile(clips_ / "old.mov", {1});
    ProcessResult r =
        Kvdconvert({"--json", "--skip-existing", "-j", GetParam(), good, odd, empty, old});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    std::map<std::string, std::vector<std::string>> byClip;
    for (const ReadEvent& e : ReadEvents(r.out, folder_.path())) {
        byClip[e.clip].push_back(e.event);
        if (e.event == "done" || e.event == "failed" || e.event == "skipped") {
            EXPECT_TRUE(e.saysWhy) << e.event << " " << e.clip;
        }
    }
    for (const std::string& converted : {good, odd}) {
        const std::vector<std::string>& events = byClip[converted];
        ASSERT_GE(events.size(), 2u) << converted;
        EXPECT_EQ(events.front(), "started") << converted;
        EXPECT_EQ(events.back(), "done") << converted;
        EXPECT_EQ(std::count(events.begin(), events.end(), "progress"), long(events.size()) - 2)
            << converted;
    }
    EXPECT_EQ(byClip[empty], (std::vector<std::string>{"started", "failed"}));
    EXPECT_EQ(byClip[old], (std::vector<std::string>{"skipped"}));
    EXPECT_EQ(byClip.size(), 4u);
    EXPECT_EQ(FramesIn(clips_ / "odd \"q\" \n\t \xff caf\xc3\xa9.mov"), "2");
}

INSTANTIATE_TEST_SUITE_P(Jobs, KvdconvertJson, ::testing::Values("1", "3"));

// A stop, to the run alone, stops every clip: exit 1, nothing at any
// destination, nothing of the run left, and the clip not begun is said to
// be so. Killed outright, the run's clips stop by themselves.
TEST_F(KvdconvertBatch, ASignalStopsEveryClip) {
    static constexpr const char* kStems[] = {"a", "b", "c", "d"};
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        const std::string row = strsignal(signal);
        fs::remove_all(clips_);
        fs::create_directory(clips_);
        std::vector<std::string> args = {"--json", "-j", "3"};
        for (const char* stem : kStems)
            args.push_back(
                MakeClipFile(clips_, {320, 240, 600, 15.0, 0, 0}, std::string(stem) + ".kvd"));
        Batch run(args);
        // Until each of the three running clips is writing its movie.
        ASSERT_TRUE(run.ReadUntil([](const std::string& out) {
            std::set<std::string> writing;
            for (std::size_t at = out.find("\"stage\":\"writing movie\""); at != out.npos;
                 at = out.find("\"stage\":\"writing movie\"", at + 1)) {
                const std::size_t clip = out.rfind("\"clip\":", at);
                writing.insert(out.substr(clip, out.find("\",", clip) - clip));
            }
            return writing.size() == 3;
        })) << row
            << ": " << run.out << run.err;
        run.Signal(signal);
        const int status = run.Wait();
        // The clips begun by then: three, or four when one of them finished
        // before the third began writing and the last took its place.
        const auto begun = [&](const char* stem) {
            return run.out.find("\"event\":\"started\",\"clip\":\"" + (clips_ / stem).string() +
                                ".kvd\"") != std::string::npos;
        };
        const std::size_t notBegun =
            4 - std::size_t(std::count_if(std::begin(kStems), std::end(kStems), begun));
        if (signal == SIGKILL) {
            EXPECT_EQ(status, 128 + SIGKILL) << row;
            // Its clips' processes stop by themselves and clear up.
            EXPECT_TRUE(WaitUntil([&] {
                const std::vector<std::string> names = Names(clips_);
                return fs::is_empty(tmp_) && std::none_of(names.begin(), names.end(),
                                                          [](auto& n) { return n[0] == '.'; });
            })) << row
                << ": " << ::testing::PrintToString(Names(clips_));
        } else {
            EXPECT_EQ(status, 1) << row << ": " << run.err;
            EXPECT_TRUE(fs::is_empty(tmp_)) << row;
            const std::string stopped = "stopped: " + std::to_string(notBegun) + " clip" +
                                        (notBegun == 1 ? "" : "s") + " not converted (";
            EXPECT_EQ(run.err.find(stopped) != std::string::npos, notBegun > 0)
                << row << ": " << run.err;
            EXPECT_EQ(
                run.out.find("not converted: the run was stopped first.") != std::string::npos,
                notBegun > 0)
                << row << ": " << run.out;
        }
        // A clip that finished just before the signal keeps its whole movie
        // (and, unless the run was killed, was said to be done); no other
        // has one.
        for (const char* stem : kStems) {
            const fs::path movie = clips_ / (std::string(stem) + ".mov");
            const bool said =
                run.out.find("\"event\":\"done\",\"clip\":\"" + (clips_ / stem).string() +
                             ".kvd\"") != std::string::npos;
            if (fs::exists(movie)) {
                EXPECT_EQ(FramesIn(movie), "600") << row << " " << stem;
            }
            if (signal != SIGKILL) {
                EXPECT_EQ(fs::exists(movie), said) << row << " " << stem;
            }
        }
        if (!begun("d")) {
            EXPECT_FALSE(fs::exists(clips_ / "d.mov")) << row << ": the clip not begun";
        }
    }
}

// On a terminal one bar counts the clips done; each movie is still said
// on standard output.
TEST_F(KvdconvertBatch, OnATerminalOneBarCountsTheClips) {
    std::vector<std::string> all = {KvdconvertPath(), "-j", "2"};
    for (const char* name : {"a.kvd", "b.kvd", "c.kvd"})
        all.push_back(MakeClipFile(clips_, {64, 48, 30, 10.0, 0, 0}, name));
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_NE(said.find("Converting clips ["), std::string::npos) << said;
    EXPECT_NE(said.find("3 of 3 done, 0 running"), std::string::npos) << said;
    for (const char* stem : {"a", "b", "c"})
        EXPECT_NE(said.find((clips_ / stem).string() + ".kvd -> "), std::string::npos) << said;
    // The clips' own bars are not drawn over it.
    EXPECT_EQ(said.find("Writing movie"), std::string::npos) << said;
}

// Two clips of one destination are converted one after the other, even at
// once: without -f the second is refused, with -f it replaces the first.
TEST_F(KvdconvertBatch, ClipsOfOneDestinationWaitForEachOther) {
    fs::create_directories(clips_ / "x");
    fs::create_directories(clips_ / "y");
    const std::string a = MakeClipFile(clips_ / "x", {32, 24, 2, 10.0, 0, 0}, "walk.kvd");
    const std::string b = MakeClipFile(clips_ / "y", {32, 24, 5, 10.0, 0, 0}, "walk.kvd");
    const std::string c = MakeClipFile(clips_, {32, 24, 3, 10.0, 0, 0}, "other.kvd");
    const fs::path out = folder_ / "movies";
    ProcessResult r = Kvdconvert({"-j", "3", "-d", out.string(), a, b, c});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("was written from " + a + " in this run"), std::string::npos) << r.err;
    EXPECT_EQ(FramesIn(out / "walk.mov"), "2");
    EXPECT_EQ(FramesIn(out / "other.mov"), "3");
    r = Kvdconvert({"-j", "3", "-f", "-d", out.string(), a, b, c});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("it replaced the movie of " + a), std::string::npos) << r.out;
    EXPECT_EQ(FramesIn(out / "walk.mov"), "5");
}

}  // namespace
