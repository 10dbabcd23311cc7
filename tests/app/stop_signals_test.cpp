// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A stop signal reaching the program, headless: the message loop ends at
// its next turn, each movie with unsaved changes goes into a recovery copy,
// and the windows close without asking.

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/stop_signals.h"
#include "base/stop_request.h"
#include "document_fixture.h"
#include "documents/edit_commands.h"
#include "documents/save_document.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/movie/movies.h"
#include "shell/command_numbers.h"
#include "shell/window_lookups.h"

namespace fs = std::filesystem;

namespace {

// A progress procedure during which the signal arrives.
OSErr SignalArrives(Movie, std::int16_t message, std::int16_t, Fixed, long signal) {
    if (message != movieProgressClose) (void)::raise(int(signal));
    return noErr;
}

class StopSignals : public DocumentTest, public ::testing::WithParamInterface<int> {
  protected:
    void TearDown() override {
        WithdrawStopRequest();
        DocumentTest::TearDown();
    }
};

}  // namespace

TEST_P(StopSignals, EndTheLoopAndPutUnsavedMoviesIntoRecoveryCopies) {
    const auto walk = MakeMovie("walk.mov", 20);
    const std::vector<char> walkBytes = FileBytes(walk);
    const std::vector<std::string> frames = DecodedFrames(walk);
    Start();
    HWND window = OpenFile(walk);
    ASSERT_NE(window, nullptr);
    CutFrames(window, 5, 5);
    ASSERT_TRUE(Record(window)->isDirty);
    const std::size_t asked = prompter.asked().size();

    WatchForStopSignals();
    ASSERT_EQ(::raise(GetParam()), 0);
    ticks += 1000;  // the loop's next turns
    const int loopCode = RunLoop();
    EXPECT_EQ(FinishRun(loopCode), 1);

    EXPECT_EQ(prompter.asked().size(), asked) << "nothing is asked on the way out";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(FileBytes(walk), walkBytes) << "the user's file is never written";
    const fs::path copy = stateHome() / "kazmo-clip-converter/recovered/walk.mov";
    EXPECT_EQ(DecodedFrames(copy), Joined(Slice(frames, 0, 5), Slice(frames, 10, 10)));
}

// A Save As over another file that the signal meets is abandoned as Stop
// abandons it: that file keeps what it held, and the edit goes into the
// recovery copy.
TEST_P(StopSignals, AbandonASaveInProgressAndKeepTheOldFile) {
    const auto walk = MakeMovie("walk.mov", 20);
    const auto existing = MakeMovie("existing.mov", 10, "testsrc2");
    const std::vector<char> existingBytes = FileBytes(existing);
    const std::vector<std::string> frames = DecodedFrames(walk);
    Start();
    HWND window = OpenFile(walk);
    ASSERT_NE(window, nullptr);
    CutFrames(window, 0, 10);
    WatchForStopSignals();
    SetMovieProgressProc(MovieOf(window), SignalArrives, GetParam());
    prompter.ExpectSaveFile(SaveFileReply{true, existing.string(), true});
    EXPECT_NE(SaveMovieDocumentAs(window), noErr);
    EXPECT_EQ(FileBytes(existing), existingBytes);
    prompter.DropUnusedAnswers();
    ticks += 1000;
    EXPECT_EQ(FinishRun(RunLoop()), 1);
    EXPECT_EQ(FileBytes(existing), existingBytes);
    const fs::path copy = stateHome() / "kazmo-clip-converter/recovered/walk.mov";
    EXPECT_EQ(DecodedFrames(copy), Slice(frames, 10, 10));
}

// A Save As past the file-size limit (ulimit -f) fails as a full disk
// does: the program goes on with its unsaved movie, says so, and leaves no
// file behind. Without the program's own handling the kernel's SIGXFSZ
// would end the test process here.
TEST_F(StopSignals, AWritePastTheFileSizeLimitFailsAndTheProgramGoesOn) {
    const auto walk = MakeMovie("walk.mov", 20);
    Start();
    HWND window = OpenFile(walk);
    ASSERT_NE(window, nullptr);
    CutFrames(window, 0, 5);
    WatchForStopSignals();
    const std::string copy = (folder / "copy.mov").string();
    prompter.ExpectSaveFile(SaveFileReply{true, copy, false});
    prompter.ExpectMessageBox(IDOK);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 2048;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const OSErr status = SaveMovieDocumentAs(window);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_NE(status, noErr);
    EXPECT_NE(status, userCanceledErr);
    ASSERT_FALSE(prompter.asked().empty());
    EXPECT_EQ(prompter.asked().back().text.rfind("The movie could not be saved as \"" + copy, 0),
              0u)
        << prompter.asked().back().text;
    EXPECT_TRUE(Record(window)->isDirty);
    EXPECT_FALSE(fs::exists(copy));
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".copy.mov"), std::string::npos)
            << "left behind: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(EachSignal, StopSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "Sigterm"
                                                : info.param == SIGINT ? "Sigint"
                                                                       : "Sighup");
                         });
