// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kvdconvert under odd files, odd environments, signals and races.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "movie_placement.h"
#include "run_files.h"
#include "run_status.h"
#include "support/kvdconvert.h"
#include "support/run_process.h"
#include "support/sanitizers.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

// Runs the built kvdconvert as a child process amid awkward files, environments and signals, then
// checks its exit status, its messages and what it leaves on disk. Tests that need only the
// outcome wait for the whole run. Those that interfere with a conversion launch it with Start,
// watch with AppearsIn for its hidden temporary movie, signal it, and collect its status with
// Wait. Finished movies are judged by the frame count that Probe gets from ffprobe. Two tests need
// no child process: they call TemporaryMovie and RunStatus directly.
extern char** environ;

namespace {

// kvdconvert run with TMPDIR set as given (unset for nullptr).
ProcessResult KvdconvertWithTmpdir(const char* tmpdir, const std::vector<std::string>& args) {
    // The first element is dropped again in the return statement, because RunProcess takes the
    // program's name apart from its arguments.
    std::vector<std::string> env = {"env"};
    // Unset and empty are different cases: nullptr becomes "-u TMPDIR", while "" becomes
    // "TMPDIR=", a variable that exists with no value. Going through env leaves this process's own
    // TMPDIR as it was.
    if (tmpdir == nullptr)
        env.push_back("-u"), env.push_back("TMPDIR");
    else
        env.push_back(std::string("TMPDIR=") + tmpdir);
    env.push_back(KvdconvertPath());
    env.insert(env.end(), args.begin(), args.end());
    return RunProcess("env", std::vector<std::string>(env.begin() + 1, env.end()));
}

std::string Probe(const std::string& movie, const std::string& entries) {
    // The exit status is not checked here; callers compare the whole output, so a movie that
    // cannot be read shows up as a mismatch. With nw=1 ffprobe prints bare "key=value" lines
    // without section marks, for example "nb_frames=2".
    ProcessResult r = RunProcess("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                             entries, "-of", "default=nw=1", movie});
    return r.out;
}

// A child that has ended: its id names a dead process.
long DeadProcessId() {
    pid_t pid = fork();
    // _exit skips the exit handlers and stream buffers copied from the test process, which would
    // otherwise run or be flushed twice.
    if (pid == 0) _exit(0);
    // Until it is reaped the child remains a zombie whose id still counts as existing, so the wait
    // is what makes the id a dead one.
    waitpid(pid, nullptr, 0);
    return pid;
}

// A process started without waiting for it.
struct Started {
    pid_t pid = -1;
    // Gives the exit status, or -1 when a signal ended the child, which lets a test tell a handled
    // signal from a fatal one. Call it once: the first call reaps the child, and a second would
    // find nothing to wait for and leave status at 0.
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

Started Start(const std::vector<std::string>& args) {
    // argv will point into these strings, so the vector must be complete before the pointers are
    // taken and must outlive the spawn call. Growing it later could move the strings and leave the
    // pointers dangling.
    std::vector<std::string> all = {KvdconvertPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output is discarded, so these runs are judged by exit status and files alone, and the child
    // cannot stall on a pipe that nobody reads.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Started s;
    // argv[0] is used as a path, with no search through PATH, and environ hands the child this
    // process's environment, TMPDIR included.
    posix_spawn(&s.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return s;
}

// Waits (up to 20 s) for a file whose name starts with `prefix` in `folder`.
bool AppearsIn(const fs::path& folder, const std::string& prefix) {
    // Each round opens the folder afresh, since an iterator already open need not show files
    // created later. The error_code form turns a folder that cannot be opened into an empty round
    // instead of an exception.
    for (int i = 0; i < 20000; ++i) {
        std::error_code error;
        for (const auto& e : fs::directory_iterator(folder, error))
            if (e.path().filename().string().starts_with(prefix)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    // Directory order is unspecified; sorting lets tests compare against a fixed list. Hidden
    // names are listed too, so a forgotten temporary file breaks the comparison.
    std::sort(names.begin(), names.end());
    return names;
}

using KvdconvertFaults = KvdconvertScratch;

// A named pipe in a clip's place is refused at once, and the clips after
// it are converted.
TEST_F(KvdconvertFaults, ANamedPipeIsRefusedWithoutWaiting) {
    const fs::path pipe = folder_.path() / "x.kvd";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::string b = MakeClipFile(folder_.path(), {16, 16, 2, 15.0, 0, 0}, "b.kvd");
    // Opening a pipe for reading blocks until a writer comes, and none ever does here. timeout
    // turns such a hang into its own exit status, 124, which fails the check for 1.
    ProcessResult r = RunProcess("timeout", {"20", KvdconvertPath(), pipe, b});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("is a named pipe"), std::string::npos) << r.err;
    EXPECT_EQ(Probe((folder_.path() / "b.mov").string(), "stream=nb_frames"), "nb_frames=2\n");
    // --info has to refuse the pipe as well, without waiting on it.
    r = RunProcess("timeout", {"20", KvdconvertPath(), "--info", pipe});
    EXPECT_EQ(r.exitCode, 1);
}

// One setting of TMPDIR; the name becomes the suffix of the test's name, so it may hold only
// letters, digits and underscores.
struct TmpdirCase {
    const char* name;
    const char* tmpdir;  // "FILE" stands for a regular file; nullptr: unset
};

class KvdconvertTmpdir : public KvdconvertFaults,
                         public ::testing::WithParamInterface<TmpdirCase> {};

// A TMPDIR that names no folder is passed over for /tmp, on either path.
TEST_P(KvdconvertTmpdir, FallsBackToTmp) {
    std::string clip = MakeClipFile(folder_.path(), {16, 16, 2, 15.0, 0, 0}, "a.kvd");
    // Unset and empty both become "" here, only so that the comparison with "FILE" has a string to
    // work on. The call below looks at the parameter again to keep the two apart.
    std::string tmpdir = GetParam().tmpdir ? GetParam().tmpdir : "";
    if (tmpdir == "FILE") {
        tmpdir = (folder_.path() / "plain").string();
        WriteWholeFile(tmpdir, {1});
    }
    // The fixed -f after the way is needed because the second round finds a.mov from the first.
    // With "-f" as the way, the option is merely given twice and the conversion goes without
    // bitmaps.
    for (const char* way : {"--via-bitmaps", "-f"}) {
        ProcessResult r =
            KvdconvertWithTmpdir(GetParam().tmpdir ? tmpdir.c_str() : nullptr, {way, "-f", clip});
        EXPECT_EQ(r.exitCode, 0) << way << ": " << r.err;
        EXPECT_EQ(Probe((folder_.path() / "a.mov").string(), "stream=nb_frames"), "nb_frames=2\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, KvdconvertTmpdir,
                         ::testing::Values(TmpdirCase{"Empty", ""},
                                           TmpdirCase{"Missing", "/nonexistent/kazmo-tmp"},
                                           TmpdirCase{"NotAFolder", "FILE"},
                                           TmpdirCase{"Unset", nullptr}),
                         [](const auto& info) { return info.param.name; });

// A frame record of nearly 4 GiB in a sparse file costs its frame's pixels,
// not the record: the conversion runs under a 1 GiB address-space limit.
TEST_F(KvdconvertFaults, AHugeFrameRecordCostsOnlyItsPixels) {
    // The limit would stop a sanitized program before it converted anything.
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more than the limit";
    // The fifth value is the record size: 4,294,967,294 bytes for a frame whose 16 x 16 pixels of
    // two bytes take 512.
    TestClipSpec spec{16, 16, 1, 15.0, 0xFFFFFFFE, 0};
    std::vector<std::uint8_t> bytes = TestClipHeader(spec);
    std::vector<std::uint8_t> pixels = TestClipFramePixels(spec, 0);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    const fs::path clip = folder_.path() / "huge.kvd";
    WriteWholeFile(clip, bytes);
    // Lengthens the file to 4,294,967,808 bytes without writing them: the added part reads as
    // zeros and takes next to no disk space where the file system supports holes.
    ASSERT_EQ(truncate(clip.c_str(), 512 + 0x100000000LL), 0);
    for (const char* way : {"-f", "--via-bitmaps"}) {
        // 1,073,741,824 bytes is a quarter of the record, so reading or mapping the record whole
        // would fail.
        ProcessResult r =
            RunProcess("prlimit", {"--as=1073741824", KvdconvertPath(), "-f", way, clip.string()});
        EXPECT_EQ(r.exitCode, 0) << way << ": " << r.err;
        EXPECT_EQ(Probe((folder_.path() / "huge.mov").string(), "stream=nb_frames"),
                  "nb_frames=1\n");
    }
    EXPECT_TRUE(fs::is_empty(tmp_));
}

// A file that appears at the target while the movie is written is kept:
// without -f nothing is ever replaced.
TEST_F(KvdconvertFaults, AFileThatAppearsDuringTheConversionIsNotReplaced) {
    // 400 frames of 153,600 bytes make about 61 MB of pixels, which keeps the conversion busy long
    // enough to be caught midway.
    std::string clip = MakeClipFile(folder_.path(), {320, 240, 400, 15.0, 0, 0}, "a.kvd");
    const fs::path movie = folder_.path() / "a.mov";
    Started run = Start({clip});
    ASSERT_TRUE(AppearsIn(folder_.path(), ".kvdconvert-"));
    // The child is held still while the rival file is written, so it cannot place its movie first.
    // The file therefore appears after the conversion began and before it ends.
    kill(run.pid, SIGSTOP);
    WriteWholeFile(movie, {7, 7, 7});
    kill(run.pid, SIGCONT);
    EXPECT_EQ(run.Wait(), 1);
    EXPECT_EQ(ReadWholeFile(movie), (std::vector<std::uint8_t>{7, 7, 7}));
    // "tmp" is the fixture's own folder; the list also shows that the hidden temporary movie was
    // removed after the refusal.
    EXPECT_EQ(Names(folder_.path()), (std::vector<std::string>{"a.kvd", "a.mov", "tmp"}));
}

TEST(MoviePlacement, NeverReplacesWithoutBeingAskedAndAlwaysWithIt) {
    ScratchFolder folder;
    const std::string target = (folder / "m.mov").string();
    WriteWholeFile(target, {1});
    std::string problem;
    {
        // The inner scope ends this object before the folder is listed, so the check below covers
        // the clean-up of a movie that was refused its place.
        TemporaryMovie t;
        ASSERT_TRUE(t.Create(folder.path().string(), problem)) << problem;
        EXPECT_FALSE(t.Place(target, false, problem));
        EXPECT_NE(problem.find("exists already"), std::string::npos) << problem;
    }
    EXPECT_EQ(ReadWholeFile(target), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"m.mov"})) << "temporary file left";
    TemporaryMovie t;
    ASSERT_TRUE(t.Create(folder.path().string(), problem)) << problem;
    ASSERT_TRUE(t.Place(target, true, problem)) << problem;
    // Nothing was written to the temporary movie, so a target of 0 bytes instead of 1 proves the
    // replacement.
    EXPECT_EQ(ReadWholeFile(target).size(), 0u);
}

// Two clips of one name under -d: the second does not silently replace the
// first's movie.
TEST_F(KvdconvertFaults, TwoClipsOfOneNameUnderOneFolder) {
    fs::create_directories(folder_.path() / "x");
    fs::create_directories(folder_.path() / "y");
    // The clips differ in length, two frames against three, so the frame count of walk.mov tells
    // which one it was made from.
    std::string a = MakeClipFile(folder_.path() / "x", {16, 16, 2, 15.0, 0, 0}, "walk.kvd");
    std::string b = MakeClipFile(folder_.path() / "y", {16, 16, 3, 15.0, 0, 0}, "walk.kvd");
    const fs::path out = folder_.path() / "movies";
    ProcessResult r = Kvdconvert({"-d", out.string(), a, b});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("was written from " + a + " in this run"), std::string::npos) << r.err;
    EXPECT_EQ(Probe((out / "walk.mov").string(), "stream=nb_frames"), "nb_frames=2\n");

    // With -f the later clip wins and the run succeeds, but the output still has to say whose
    // movie was lost.
    r = Kvdconvert({"-f", "-d", out.string(), a, b});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("it replaced the movie of " + a), std::string::npos) << r.out;
    EXPECT_EQ(Probe((out / "walk.mov").string(), "stream=nb_frames"), "nb_frames=3\n");
}

TEST(RunStatus, AStopMattersOnlyForTheClipsItKeptFromBeingConverted) {
    // No call to Stopped is made here: a stop that kept no clip from being converted leaves the
    // status at 0 and the line empty.
    RunStatus allDone;
    allDone.Converted();
    EXPECT_EQ(allDone.ExitCode(), 0) << "a stop after the last movie was placed";
    EXPECT_EQ(allDone.StoppedLine(), "");
    RunStatus cut;
    cut.Converted();
    cut.Stopped(2);
    EXPECT_EQ(cut.ExitCode(), 1);
    EXPECT_EQ(cut.StoppedLine(), "stopped: 2 clips not converted (1 converted).");
}

// SIGHUP, like Ctrl+C, stops the conversion with nothing left behind.
TEST_F(KvdconvertFaults, SighupStopsAndCleansUpLikeCtrlC) {
    for (const char* way : {"-f", "--via-bitmaps"}) {
        std::string clip = MakeClipFile(folder_.path(), {320, 240, 400, 15.0, 0, 0}, "a.kvd");
        // The second way runs without -f, which works because the first round must leave no a.mov
        // behind.
        Started run = Start({way, clip});
        ASSERT_TRUE(AppearsIn(folder_.path(), ".kvdconvert-"));
        kill(run.pid, SIGHUP);
        // Wait would give -1 had the signal itself ended the process; 1 means kvdconvert caught it
        // and exited by its own path.
        EXPECT_EQ(run.Wait(), 1) << way;
        EXPECT_EQ(Names(folder_.path()), (std::vector<std::string>{"a.kvd", "tmp"})) << way;
        EXPECT_TRUE(fs::is_empty(tmp_)) << way;
    }
}

// What a run killed outright left is removed by a later one; a live run's
// files never.
TEST_F(KvdconvertFaults, ALaterRunRemovesTheLeftoversOfDeadRuns) {
    const long dead = DeadProcessId();
    // The test process serves as the live run: its id is sure to exist for as long as the child is
    // looking.
    const long live = getpid();
    const fs::path deadWork = tmp_ / ("kvdconvert-" + std::to_string(dead) + "-abcdef");
    const fs::path liveWork = tmp_ / ("kvdconvert-" + std::to_string(live) + "-abcdef");
    for (const fs::path& w : {deadWork, liveWork}) {
        fs::create_directory(w);
        WriteWholeFile(w / "temp_1.bmp", {1});
        WriteWholeFile(w / "temp_2.bmp", {2});
    }
    const fs::path deadMovie = folder_.path() / (".kvdconvert-" + std::to_string(dead) + "-1.tmp");
    const fs::path liveMovie = folder_.path() / (".kvdconvert-" + std::to_string(live) + "-1.tmp");
    // Carries the dead id but another prefix, so it must survive: a dead id alone does not make a
    // file a leftover.
    const fs::path other = folder_.path() / (".other-" + std::to_string(dead) + "-1.tmp");
    for (const fs::path& m : {deadMovie, liveMovie, other}) WriteWholeFile(m, {3});
    std::string clip = MakeClipFile(folder_.path(), {16, 16, 2, 15.0, 0, 0}, "a.kvd");

    // One run has to clear both places, the work folder under tmp_ and the hidden movie beside the
    // clip.
    ProcessResult r = Kvdconvert({"--via-bitmaps", clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(deadWork));
    EXPECT_FALSE(fs::exists(deadMovie));
    EXPECT_TRUE(fs::exists(liveWork / "temp_2.bmp"));
    EXPECT_TRUE(fs::exists(liveMovie));
    EXPECT_TRUE(fs::exists(other));
}

// Paths past 255 characters work wherever the system takes them.
TEST_F(KvdconvertFaults, LongPathsAreTakenAsTheSystemTakesThem) {
    fs::path deep = folder_.path();
    // Six names of 60 characters and their separators add 366 characters, so the path passes 255
    // while each single name stays well below it.
    for (int i = 0; i < 6; ++i) deep /= std::string(60, char('a' + i));
    fs::create_directories(deep);
    std::string clip = MakeClipFile(deep, {16, 16, 2, 15.0, 0, 0}, "a.kvd");
    ASSERT_GT(clip.size(), 255u);
    ProcessResult r = Kvdconvert({clip});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Probe((deep / "a.mov").string(), "stream=nb_frames"), "nb_frames=2\n");

    // A name longer than a file name holds is refused before any work.
    const std::string longName = (folder_.path() / (std::string(300, 'm') + ".mov")).string();
    r = Kvdconvert({"-o", longName, clip});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("a file name holds at most 255"), std::string::npos) << r.err;

    // Through bitmaps, with a work folder deeper than 255 characters.
    fs::path longTmp = tmp_ / std::string(200, 't') / std::string(100, 'u');
    // Two names of 200 and 100 characters: each is allowed by itself, and together they exceed
    // 255. The -f below is needed because a.mov exists from the first conversion.
    fs::create_directories(longTmp);
    r = KvdconvertWithTmpdir(longTmp.c_str(), {"-f", "--via-bitmaps", clip});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Probe((deep / "a.mov").string(), "stream=nb_frames"), "nb_frames=2\n");
    EXPECT_TRUE(fs::is_empty(longTmp));
}

// A folder the user may not write into is named, with the reason.
TEST_F(KvdconvertFaults, AnUnwritableFolderIsNamedWithPermissionDenied) {
    const fs::path out = folder_.path() / "locked";
    fs::create_directory(out);
    std::string clip = MakeClipFile(folder_.path(), {16, 16, 2, 15.0, 0, 0}, "a.kvd");
    // Mode 0555 still lets the folder be entered and listed, so writing is the one thing refused.
    // The two modes set next let another user reach and read the clip.
    chmod(out.c_str(), 0555);
    chmod(folder_.path().c_str(), 0755);
    chmod(clip.c_str(), 0644);
    // The superuser writes anywhere: run as nobody then.
    std::vector<std::string> args = {KvdconvertPath(), "-d", out.string(), clip};
    // setpriv takes its options first and then the program to run, so they go in front of
    // kvdconvert's path. Without root, args[0] is itself the program and is left out of the
    // argument list.
    if (geteuid() == 0)
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
    ProcessResult r =
        RunProcess(geteuid() == 0 ? "setpriv" : args[0],
                   geteuid() == 0 ? args : std::vector<std::string>(args.begin() + 1, args.end()));
    // Restored before the checks, so that anything wrongly left in the folder can still be
    // deleted.
    chmod(out.c_str(), 0755);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("the folder " + out.string() + ": permission denied"), std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
