// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controller/controller_fixture.h"
#include "quicktime/movie/movies.h"
#include "quicktime/scrap/movie_scrap.h"

#include <string>

// Editing through the controller: cut, copy, paste, clear and one level of
// undo, the progress procedure's reports, the edit-menu texts and the scrap
// shared by every window.

namespace {

// Edits movies through their controllers and checks durations, selections and the frames that end
// up on screen. Frames last 60 units and have their own colours, so a pixel tells which original
// frame now sits at a given time. Cut and copy hand the caller a movie to dispose of, and paste
// takes such a movie or, when given null, the shared scrap. Selection and current time both steer
// a paste, so the tests set them again between edits. The scrap is emptied after each test because
// it outlives the windows.
class Editing : public ControllerTest {
  protected:
    void TearDown() override {
        ZeroScrap();
        ControllerTest::TearDown();
    }
    // Finds the original number of the frame shown at a time by comparing one pixel with the first
    // ten frame colours; -1 means none matched. It moves the movie to that time and leaves it
    // there, which matters before a paste into an empty selection.
    int FrameAt(const MovieWindow& w, TimeValue time) {
        SetMovieTimeValue(w.movie, time);
        EXPECT_EQ(MCDraw(w.controller, w.port), noErr);
        for (int i = 0; i < 10; ++i)
            if (PixelAt(w, 80, 4) == FrameColor(i)) return i;
        return -1;
    }
    TimeValue Duration(const MovieWindow& w) { return GetMovieDuration(w.movie); }
};

// Start and duration, not start and end.
std::pair<TimeValue, TimeValue> Selection(Movie movie) {
    TimeValue s = 0, d = 0;
    GetMovieSelection(movie, &s, &d);
    return {s, d};
}

TEST_F(Editing, EditUndoAndEditAgain) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    EXPECT_EQ(MCCut(w.controller), nullptr) << "editing is off until enabled";
    ASSERT_EQ(MCEnableEditing(w.controller, true), noErr);
    SetMovieSelection(w.movie, 60, 120);  // frames 1 and 2
    Movie cut = MCCut(w.controller);
    ASSERT_NE(cut, nullptr);
    // The cut takes 120 of 300 units and leaves 180. Frame 3 moves up from 180 to 60, where frame
    // 1 was.
    EXPECT_EQ(GetMovieDuration(cut), 120);
    EXPECT_EQ(Duration(w), 180);
    EXPECT_EQ(FrameAt(w, 60), 3);
    EXPECT_EQ(Selection(w.movie).second, 0);

    ASSERT_EQ(MCUndo(w.controller), noErr);
    EXPECT_EQ(Duration(w), 300);
    EXPECT_EQ(FrameAt(w, 60), 1);
    EXPECT_EQ(Selection(w.movie), (std::pair<TimeValue, TimeValue>{60, 120}))
        << "the selection too";
    // The second undo still returns noErr, so only the unchanged duration shows that it did
    // nothing.
    ASSERT_EQ(MCUndo(w.controller), noErr);
    EXPECT_EQ(Duration(w), 300) << "one level: a second undo changes nothing";

    // Paste what was cut at the start: an empty selection inserts at the
    // current time, and the pasted part is selected afterwards.
    SetMovieSelection(w.movie, 0, 0);
    // Needed because FrameAt left the current time at 60, where the paste would otherwise go.
    SetMovieTimeValue(w.movie, 0);
    ASSERT_EQ(MCPaste(w.controller, cut), noErr);
    // 300 + 120 = 420. Pasting does not use up the cut movie, which is pasted again below.
    EXPECT_EQ(Duration(w), 420);
    EXPECT_EQ(Selection(w.movie), (std::pair<TimeValue, TimeValue>{0, 120}));
    EXPECT_EQ(FrameAt(w, 0), 1);
    EXPECT_EQ(FrameAt(w, 60), 2);
    EXPECT_EQ(FrameAt(w, 120), 0);

    // A selection is replaced by the paste.
    SetMovieSelection(w.movie, 120, 180);
    ASSERT_EQ(MCPaste(w.controller, cut), noErr);
    EXPECT_EQ(Duration(w), 360);
    // The pasted part is still selected, so clear removes those 120 units and leaves 240.
    ASSERT_EQ(MCClear(w.controller), noErr);
    EXPECT_EQ(Duration(w), 240);
    ASSERT_EQ(MCUndo(w.controller), noErr);
    EXPECT_EQ(Duration(w), 360) << "undo takes back the clear, the latest edit";
    DisposeMovie(cut);

    SetMovieSelection(w.movie, 0, 60);
    Movie copy = MCCopy(w.controller);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Duration(w), 360) << "copy leaves the movie";
    EXPECT_EQ(GetMovieDuration(copy), 60);
    DisposeMovie(copy);
}

struct ProgressCall {
    std::int16_t message;
    std::int16_t operation;
};
std::vector<ProgressCall> progressCalls;
// What the procedure answers; anything but noErr asks the running edit to stop.
OSErr progressAnswer = noErr;
OSErr RecordProgress(Movie, std::int16_t message, std::int16_t operation, Fixed, long) {
    progressCalls.push_back({message, operation});
    return progressAnswer;
}

TEST_F(Editing, TheProgressProcedureHearsOfEachEditAndCanStopIt) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    ASSERT_EQ(MCEnableEditing(w.controller, true), noErr);
    SetMovieProgressProc(w.movie, RecordProgress, 0);
    struct EditCase {
        const char* name;
        std::int16_t operation;
        std::function<void()> edit;
    };
    Movie piece = nullptr;
    // The order matters: copy makes the piece that paste inserts later.
    const EditCase cases[] = {
        {"copy", progressOpCopy, [&] { piece = MCCopy(w.controller); }},
        {"cut", progressOpCut, [&] { DisposeMovie(MCCut(w.controller)); }},
        {"paste", progressOpPaste, [&] { (void)MCPaste(w.controller, piece); }},
    };
    for (const EditCase& c : cases) {
        // Set anew for each edit, because a cut empties the selection and a paste moves it to the
        // pasted part.
        SetMovieSelection(w.movie, 60, 60);
        progressCalls.clear();
        progressAnswer = noErr;
        c.edit();
        // Open and close must both have arrived. The check also guards front and back, which need
        // a list that is not empty.
        ASSERT_GE(progressCalls.size(), 2u) << c.name;
        EXPECT_EQ(progressCalls.front().message, movieProgressOpen) << c.name;
        EXPECT_EQ(progressCalls.back().message, movieProgressClose) << c.name;
        for (const ProgressCall& call : progressCalls)
            EXPECT_EQ(call.operation, c.operation) << c.name;
    }
    // A stop leaves the movie as it was.
    const TimeValue before = Duration(w);
    SetMovieSelection(w.movie, 60, 60);
    // From here the first report already asks for a stop. Cut shows this by returning null, paste
    // by returning the error itself.
    progressAnswer = userCanceledErr;
    EXPECT_EQ(MCCut(w.controller), nullptr);
    EXPECT_EQ(Duration(w), before);
    EXPECT_EQ(MCPaste(w.controller, piece), userCanceledErr);
    EXPECT_EQ(Duration(w), before);
    progressAnswer = noErr;
    SetMovieProgressProc(w.movie, nullptr, 0);
    DisposeMovie(piece);
}

TEST_F(Editing, TheScrapIsSharedByEveryWindow) {
    MovieWindow a = OpenMovieWindow(MakeMovie(4), 50, 50);
    MovieWindow b = OpenMovieWindow(MakeMovie(2), 400, 50);
    ASSERT_EQ(MCEnableEditing(a.controller, true), noErr);
    ASSERT_EQ(MCEnableEditing(b.controller, true), noErr);
    std::int32_t info = 0;
    ASSERT_EQ(MCGetControllerInfo(b.controller, &info), noErr);
    EXPECT_EQ(info & mcInfoPasteAvailable, 0);
    // Null stands for the scrap. With nothing on it the call succeeds and leaves the movie alone.
    EXPECT_EQ(MCPaste(b.controller, nullptr), noErr);
    EXPECT_EQ(Duration(b), 120) << "an empty scrap pastes nothing";

    SetMovieSelection(a.movie, 120, 120);  // frames 2 and 3
    Movie copied = MCCopy(a.controller);
    ASSERT_EQ(PutMovieOnScrap(copied, 0), noErr);
    DisposeMovie(copied);
    ASSERT_EQ(MCGetControllerInfo(b.controller, &info), noErr);
    EXPECT_NE(info & mcInfoPasteAvailable, 0);
    // The time between the second window's two frames, so the pasted frames 2 and 3 land at 60 and
    // 120.
    SetMovieTimeValue(b.movie, 60);
    ASSERT_EQ(MCPaste(b.controller, nullptr), noErr);
    EXPECT_EQ(Duration(b), 240);
    EXPECT_EQ(FrameAt(b, 60), 2);
    EXPECT_EQ(FrameAt(b, 120), 3);
    CloseMovieWindow(a);
    // The closed window was opened first and so is the first in the fixture's list.
    windows_.erase(windows_.begin());
    // The last paste left its 120 units selected. Without this the next one would replace them and
    // the duration would stay at 240 instead of growing to 360.
    SetMovieSelection(b.movie, 0, 0);
    ASSERT_EQ(MCPaste(b.controller, nullptr), noErr);
    EXPECT_EQ(Duration(b), 360) << "the scrap outlives the movie it came from";
}

TEST_F(Editing, EditMenuTextsFollowTheLastEditAndTheModifiers) {
    MovieWindow w = OpenMovieWindow(MakeMovie(3));
    ASSERT_EQ(MCEnableEditing(w.controller, true), noErr);
    auto text = [&](std::int32_t modifiers, std::int16_t item) {
        // Room for a length byte and the 255 characters it can count; the text has no terminator
        // to rely on.
        unsigned char counted[256];
        EXPECT_EQ(MCGetMenuString(w.controller, modifiers, item, counted), noErr);
        return std::string(reinterpret_cast<char*>(counted + 1), counted[0]);
    };
    EXPECT_EQ(text(0, mcMenuUndo), "Can't Undo");
    SetMovieSelection(w.movie, 0, 60);
    ASSERT_EQ(MCClear(w.controller), noErr);
    EXPECT_EQ(text(0, mcMenuUndo), "Undo Clear");
    struct TextCase {
        std::int32_t modifiers;
        std::int16_t item;
        const char* expected;
    };
    // The modifiers change paste and clear, while copy keeps its text with the option key down.
    const TextCase cases[] = {
        {0, mcMenuPaste, "Paste"},
        {optionKey, mcMenuPaste, "Add"},
        {optionKey | shiftKey, mcMenuPaste, "Add Scaled"},
        {shiftKey, mcMenuPaste, "Replace"},
        {0, mcMenuClear, "Clear"},
        {optionKey, mcMenuClear, "Trim"},
        {0, mcMenuCut, "Cut"},
        {optionKey, mcMenuCopy, "Copy"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(text(c.modifiers, c.item), c.expected) << c.expected;
    // A null menu is accepted and reported as success.
    EXPECT_EQ(MCSetUpEditMenu(w.controller, optionKey, nullptr), noErr);
}

}  // namespace
