// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_numbers.h"
#include "shell/save_prompt.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell_fixture.h"
#include "win/input.h"

namespace {

using Events = std::vector<std::string>;
using CloseAndQuit = ShellTest;

// One row of the table: the state before the close, the answer given, and what must be true
// afterwards.
struct CloseCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool dirty;
    bool duringQuit;
    int answer;  // 0: no prompt expected
    // Whether the save succeeds; it matters only in rows answered with Yes.
    bool saveWrites;
    Events events;
    bool stays;
    // A Quit survives a window that goes and ends with one that stays, so this is true only when
    // duringQuit is true and stays is false.
    bool quittingAfter;
};

class ClosePrompt : public ShellTest, public ::testing::WithParamInterface<CloseCase> {};

// One window asked to close (Ctrl+W's WM_CLOSE), with each answer, in and
// out of a Quit.
TEST_P(ClosePrompt, AnswersDecideWhetherTheWindowGoes) {
    const CloseCase& row = GetParam();
    saveWrites = row.saveWrites;
    Start();
    HWND window = OpenWindow("walk", row.dirty);
    // Set directly, so the row sees a Quit in progress without the frame's command running.
    quitting = row.duringQuit;
    if (row.answer != 0) {
        prompter.ExpectMessageBox(row.answer);
    }
    // Discards what opening the window recorded, so the next call returns only the events of the
    // close.
    TakeEvents();
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(TakeEvents(), row.events);
    EXPECT_EQ(IsWindow(window) != FALSE, row.stays);
    EXPECT_EQ(quitting, row.quittingAfter);
    if (row.stays) {
        // The changes are still there: the next close asks again.
        EXPECT_TRUE(Record(window)->isDirty);
    }
}

// The rows cover a clean window, the three answers, and a failed save, which must act like Cancel
// and keep the window. The last three repeat No, Cancel and a failed save during a Quit: No leaves
// the Quit running, the other two end it.
INSTANTIATE_TEST_SUITE_P(
    Answers, ClosePrompt,
    ::testing::Values(CloseCase{"CleanGoesWithoutAQuestion",
                                false,
                                false,
                                0,
                                true,
                                {"close walk", "destroy walk"},
                                false,
                                false},
                      CloseCase{
                          "Yes",
                          true,
                          false,
                          IDYES,
                          true,
                          {"close walk", ClosingQuestion("walk"), "save walk", "destroy walk"},
                          false,
                          false},
                      CloseCase{"No",
                                true,
                                false,
                                IDNO,
                                true,
                                {"close walk", ClosingQuestion("walk"), "destroy walk"},
                                false,
                                false},
                      CloseCase{"Cancel",
                                true,
                                false,
                                IDCANCEL,
                                true,
                                {"close walk", ClosingQuestion("walk")},
                                true,
                                false},
                      CloseCase{"YesButTheSaveFailsKeepsTheWindow",
                                true,
                                false,
                                IDYES,
                                false,
                                {"close walk", ClosingQuestion("walk"), "save walk"},
                                true,
                                false},
                      CloseCase{"DuringQuitAsksAboutQuitting",
                                true,
                                true,
                                IDNO,
                                true,
                                {"close walk", QuittingQuestion("walk"), "destroy walk"},
                                false,
                                true},
                      CloseCase{"CancelDuringQuitEndsTheQuit",
                                true,
                                true,
                                IDCANCEL,
                                true,
                                {"close walk", QuittingQuestion("walk")},
                                true,
                                false},
                      CloseCase{"FailedSaveDuringQuitEndsTheQuit",
                                true,
                                true,
                                IDYES,
                                false,
                                {"close walk", QuittingQuestion("walk"), "save walk"},
                                true,
                                false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(CloseAndQuit, ThePromptIsOwnedByTheWindowWithTheProgramsCaptionAndABeep) {
    Start();
    HWND window = OpenWindow("walk", true);
    // Cancel keeps the window alive, so nothing beyond the prompt itself takes place.
    prompter.ExpectMessageBox(IDCANCEL);
    SendMessageA(window, WM_CLOSE, 0, 0);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(prompter.asked().size(), 1u);
    const AskedQuestion& asked = prompter.asked()[0];
    EXPECT_EQ(asked.owner, window);
    EXPECT_EQ(asked.caption, "Kazmo Clip Converter");
    EXPECT_EQ(asked.flags, MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    // Comparing the whole list also proves that there was only one beep.
    EXPECT_EQ(display.beeps(), std::vector<UINT>{MB_OK});
}

TEST_F(CloseAndQuit, TheQuestionTakesTheTitleAsTextAndStopsAt255Characters) {
    Start();
    // The percent signs must come through unchanged, which shows that the title is inserted as
    // text and not read as a format. The event helpers put "ask " before the question, so it is
    // added here.
    EXPECT_EQ("ask " + SaveQuestionText(2000, "100% %s %d.mov"), ClosingQuestion("100% %s %d.mov"));
    const std::string longTitle(300, 'x');
    const std::string text = SaveQuestionText(2001, longTitle);
    EXPECT_EQ(text.size(), 255u);
    // Skips the four characters of "ask " and keeps the next 255, which is where the prompt's text
    // must end.
    EXPECT_EQ(text, QuittingQuestion(longTitle).substr(4, 255));
}

// A window whose record could not be made closes without a question.
TEST_F(CloseAndQuit, AWindowWithoutRecordClosesAtOnce) {
    Start();
    // Opened as changed, so with its record in place it would bring up a question. No answer is
    // queued, and none must be needed.
    HWND window = OpenWindow("walk", true);
    WindowRecordHandle record = WindowRecordOf(window);
    // The window lets go of the record before it is disposed, so WM_CLOSE finds no record instead
    // of a dead handle.
    SetWindowLongPtrA(window, GWL_USERDATA, 0);
    DisposeWindowRecord(record);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
}

// Close All when the second of three changed windows is cancelled: the
// walk goes on down the z-order, the first and third close.
TEST_F(CloseAndQuit, CloseAllGoesOnPastAWindowThatStays) {
    Start();
    // Each new window lands on top, so opening c, b, a makes the walk meet a first. The answers
    // queued below follow that order: No for a, Cancel for b, Yes for c.
    OpenWindow("c", true);
    OpenWindow("b", true);
    OpenWindow("a", true);  // active, on top
    prompter.ExpectMessageBox(IDNO);
    prompter.ExpectMessageBox(IDCANCEL);
    prompter.ExpectMessageBox(IDYES);
    TakeEvents();
    SendMessageA(frameWindow, WM_COMMAND, kCloseAllCommand, 0);
    EXPECT_EQ(TakeEvents(),
              (Events{"close a", ClosingQuestion("a"), "destroy a", "close b", ClosingQuestion("b"),
                      "close c", ClosingQuestion("c"), "save c", "destroy c"}));
    HWND left = ActiveMovieWindow();
    EXPECT_EQ(TitleOf(left), "b");
    // With b the only window left, there is none below it.
    EXPECT_EQ(NextWindow(left), nullptr);
}

// A Quit cancelled at the second window: that window stays, the third is
// asked about closing (the Quit is over), the frame stays. The second Quit
// asks the same way and, answered, ends the run.
TEST_F(CloseAndQuit, AQuitCancelledAndThenRepeated) {
    Start();
    // Adds the frame's own commands, close and destruction to the events; the Close All test above
    // does without it and lists none of them.
    WatchFrame();
    OpenWindow("c", true);
    OpenWindow("b", true);
    OpenWindow("a", true);
    prompter.ExpectMessageBox(IDNO);
    prompter.ExpectMessageBox(IDCANCEL);
    prompter.ExpectMessageBox(IDCANCEL);
    TakeEvents();
    InjectKeyStroke('Q', kControl);
    EXPECT_EQ(RunLoop(), 0);
    // Ctrl+Q shows up as two frame commands, 33031 and then 1303, before the first window is
    // asked. No "frame close" follows here, because windows remained.
    EXPECT_EQ(TakeEvents(), (Events{"frame command 33031", "frame command 1303", "close a",
                                    QuittingQuestion("a"), "destroy a", "close b",
                                    QuittingQuestion("b"), "close c", ClosingQuestion("c")}));
    EXPECT_FALSE(quitting);
    ASSERT_TRUE(IsWindow(frameWindow));

    // Windows b and c are still open with changes, so this Quit needs two answers, and No to both
    // lets it finish.
    prompter.ExpectMessageBox(IDNO);
    prompter.ExpectMessageBox(IDNO);
    InjectKeyStroke('Q', kControl);
    EXPECT_EQ(RunLoop(), 0);
    const Events second = TakeEvents();
    ASSERT_GE(second.size(), 2u);
    // Which of the two is on top after the first Quit is the MDI client's
    // choice; both are asked about quitting, then the frame goes.
    const std::string top = second[2] == "close b" ? "b" : "c";
    const std::string other = top == "b" ? "c" : "b";
    EXPECT_EQ(second, (Events{"frame command 33031", "frame command 1303", "close " + top,
                              QuittingQuestion(top), "destroy " + top, "close " + other,
                              QuittingQuestion(other), "destroy " + other, "frame close",
                              "frame destroy"}));
    EXPECT_FALSE(IsWindow(frameWindow));
}

// The frame's close box, with no Quit going on, is the whole Quit.
TEST_F(CloseAndQuit, TheFramesCloseBoxRunsTheQuit) {
    Start();
    WatchFrame();
    OpenWindow("walk", true);
    prompter.ExpectMessageBox(IDYES);
    TakeEvents();
    RequestSystemCommand(frameWindow, SC_CLOSE);
    RunLoop();
    // The frame's close is listed twice. The first, from the close box, only starts the Quit; the
    // second comes once the windows are gone and leads to the frame's destruction.
    EXPECT_EQ(TakeEvents(), (Events{"frame close", "frame command 33031", "frame command 1303",
                                    "close walk", QuittingQuestion("walk"), "save walk",
                                    "destroy walk", "frame close", "frame destroy"}));
    EXPECT_FALSE(IsWindow(frameWindow));
}

// The quit message posted by the frame's destruction ends the loop with 0,
// whatever other input was still queued behind it.
TEST_F(CloseAndQuit, QuitWithoutWindowsEndsTheLoopAtOnce) {
    Start();
    WatchFrame();
    TakeEvents();
    InjectKeyStroke('Q', kControl);
    // Queued behind Ctrl+Q. The exact list below has no room for anything this key would cause, so
    // it must stay unhandled.
    InjectKeyStroke('N', kControl);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(TakeEvents(), (Events{"frame command 33031", "frame command 1303", "frame close",
                                    "frame destroy"}));
}

}  // namespace
