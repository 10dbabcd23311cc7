// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>

#include <string>

#include "documents/document_progress.h"
#include "export/progress_window.h"
#include "export/time_remaining.h"
#include "export_fixture.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/toolbox/controls.h"
#include "resources/progress_window_resources.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "win/input.h"

// The conversion progress window: its procedures as the engine calls them,
// and the stops during a real export.

namespace {

// Checks the text of the time estimate on its own, then drives the progress window through
// ProgressWindowProc with open, update and close messages, and finally stops a running export from
// the keyboard. Progress travels as a 16.16 fraction, 65536 being all done, and the results are
// read back from the control's value, the dialog's text and the window's pixels. Stop requests
// come in as injected keys and clicks, and the procedure reports them by returning userCanceledErr
// from an update. The dialog and the stop state outlive a single call, so an open has to come
// before the updates and a close ends each use.
struct TimeCase {
    const char* name;
    Fixed fraction;
    std::uint32_t elapsedTicks;
    const char* text;
};

class TimeRemaining : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeRemaining, TheEstimateReadsAsTheWindowShowsIt) {
    EXPECT_EQ(TimeRemainingText(GetParam().fraction, GetParam().elapsedTicks), GetParam().text);
}

// The remaining time is the elapsed time multiplied by (65536 - fraction) / fraction, at 60 ticks
// a second. A quarter done after 600 ticks leaves 600 * 3 = 1800 ticks, or 30 seconds; at 1536
// after 60 ticks it is 2500 ticks, 41.67 seconds, shown as 42. The two longest cases match a ratio
// rounded to 16.16, 2730667 / 65536, rather than the exact 41.666..., and the last result is
// larger than a signed 32-bit integer holds. Fractions below 1536 or above 65536 give an empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeRemaining,
    testing::Values(TimeCase{"QuarterDoneAfterTenSeconds", 16384, 600, "30 seconds"},
                    TimeCase{"HalfDoneAfterOneSecondIsSingular", 32768, 60, "1 second"},
                    TimeCase{"AllDone", 65536, 600, "0 seconds"},
                    TimeCase{"JustBelowTheFirstEstimate", 1535, 600, ""},
                    TimeCase{"TheFirstEstimate", 1536, 60, "42 seconds"},
                    // 40000 ticks is past what 16.16 holds: 11 minutes of 22.
                    TimeCase{"HalfDoneAfterElevenMinutes", 32768, 40000, "667 seconds"},
                    TimeCase{"EarlyInAnHourLongExport", 1536, 60 * 60, "2500 seconds"},
                    TimeCase{"EarlyAfterAYear", 1536, 1892160000u, "1314000160 seconds"},
                    TimeCase{"EarlyAtTheLongestTickCount", 1536, 0xFFFFFFFFu, "2982616541 seconds"},
                    TimeCase{"NotDoneYet", 0, 600, ""}, TimeCase{"Negative", -1, 600, ""},
                    TimeCase{"PastTheEnd", 65537, 600, ""}),
    [](const testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

// Sends messages straight to the window's procedure and reads the result from the one dialog that
// ProgressDialog() returns. The helpers that look into the window need it open, so a test sends
// movieProgressOpen first.
class ProgressWindow : public ExportTest {
  protected:
    void SetUp() override {
        ExportTest::SetUp();
        StartProgram();
    }
    // A test may end, or fail an assertion, with the window still open. Closing it here, before
    // the base fixture is torn down, keeps the dialog from reaching the next test; the close is
    // also sent when the test has closed the window already.
    void TearDown() override {
        (void)ProgressWindowProc(nullptr, movieProgressClose, 0, 0, 0);
        ExportTest::TearDown();
    }

    // Operation 12 is the one whose text is "Exporting movie". Only the opening test passes
    // others.
    static OSErr Send(std::int16_t message, Fixed fraction, std::int16_t operation = 12) {
        return ProgressWindowProc(nullptr, message, operation, fraction, 0);
    }
    static HWND Window() { return static_cast<HWND>(GetDialogNativeWindow(ProgressDialog())); }
    static Rect Box(std::int16_t item) {
        std::int16_t kind;
        Handle handle;
        Rect box;
        GetDialogItem(ProgressDialog(), item, &kind, &handle, &box);
        return box;
    }
    // The control runs from 0 to 5000, so its value is fraction * 5000 / 65536: 16384 gives 1250
    // and 8192 gives 625.
    static std::int32_t BarValue() {
        ControlHandle bar = nullptr;
        EXPECT_EQ(GetDialogItemAsControl(ProgressDialog(), kProgressBarItem, &bar), noErr);
        return GetControlValue(bar);
    }
    static std::string OperationText() {
        char text[64] = {};
        GetWindowTextA(GetDlgItem(Window(), kProgressOperationItem), text, sizeof text);
        return text;
    }
    static QRgb Pixel(int x, int y) { return WindowSurface(Window())->pixel(x, y); }
    // Dark pixels of the time line right of its label.
    static int EstimateInk() {
        // The first 80 pixels are skipped because the label stands there. What is counted is then
        // the estimate alone, and zero means that none is drawn.
        const Rect box = Box(kProgressTimeItem);
        int dark = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left + 80; x < box.right; ++x) dark += qGray(Pixel(x, y)) < 128;
        }
        return dark;
    }
};

TEST_F(ProgressWindow, OpeningShowsTheOperationsNameThePictureAndTheControl) {
    struct Case {
        std::int16_t operation;
        const char* text;
    };
    // 0 and 13 have no name of their own and must fall back to "Working". Each round closes the
    // window, so the next open starts from no dialog.
    for (const Case& c : {Case{1, "Flattening movie"}, Case{4, "Pasting"},
                          Case{12, "Exporting movie"}, Case{0, "Working"}, Case{13, "Working"}}) {
        ASSERT_EQ(Send(movieProgressOpen, 0, c.operation), noErr);
        ASSERT_NE(ProgressDialog(), nullptr);
        EXPECT_EQ(OperationText(), c.text) << c.operation;
        EXPECT_TRUE(IsWindowVisible(Window()));
        EXPECT_EQ(GetTopWindow(nullptr), Window()) << "in front of all windows";
        ControlHandle bar = nullptr;
        ASSERT_EQ(GetDialogItemAsControl(ProgressDialog(), kProgressBarItem, &bar), noErr);
        EXPECT_EQ(GetControlMaximum(bar), 5000);
        ASSERT_EQ(Send(movieProgressClose, 0), noErr);
        EXPECT_EQ(ProgressDialog(), nullptr);
    }
    // Opening has to leave the current port as it found it, or the caller's later drawing would
    // land in the progress window.
    const GrafPtr before = PortOfWindow(OpenWindow("other"));
    SetPort(before);
    ASSERT_EQ(Send(movieProgressOpen, 0), noErr);
    GrafPtr after = nullptr;
    GetPort(&after);
    EXPECT_EQ(after, before) << "the caller's port is current again";
}

TEST_F(ProgressWindow, UpdatesFillTheControlEraseThePictureFromTheBottomAndEstimate) {
    ASSERT_EQ(Send(movieProgressOpen, 0), noErr);
    const Rect picture = Box(kProgressPictureItem);
    const int middle = (picture.left + picture.right) / 2;
    // The frame lies one pixel outside the picture's box, so erasing the picture, even all of it,
    // must not touch it.
    EXPECT_EQ(Pixel(picture.left - 1, picture.top - 1), qRgb(0, 0, 0)) << "framed";
    EXPECT_NE(Pixel(middle, picture.bottom - 4), qRgb(255, 255, 255)) << "the picture is drawn";

    // The test clock counts milliseconds. With these 60 ticks elapsed, 1535 is just short of the
    // first estimate, while 16384 leaves 180 ticks, so "3 seconds" is drawn.
    ticks += 1000;  // 60 ticks
    ASSERT_EQ(Send(movieProgressUpdatePercent, 1535), noErr);
    EXPECT_EQ(EstimateInk(), 0) << "the label alone";
    ASSERT_EQ(Send(movieProgressUpdatePercent, 16384), noErr);
    EXPECT_EQ(BarValue(), 1250);
    // A quarter done erases the bottom quarter, so a point 4 pixels above the bottom edge is white
    // while one 4 pixels below the top still shows the picture.
    EXPECT_EQ(Pixel(middle, picture.bottom - 4), qRgb(255, 255, 255)) << "bottom quarter erased";
    EXPECT_NE(Pixel(middle, picture.top + 4), qRgb(255, 255, 255)) << "the rest stays";
    EXPECT_GT(EstimateInk(), 0);

    ASSERT_EQ(Send(movieProgressUpdatePercent, 65536), noErr);
    EXPECT_EQ(BarValue(), 5000);
    EXPECT_EQ(Pixel(middle, picture.top), qRgb(255, 255, 255)) << "fully erased";
    EXPECT_EQ(Pixel(picture.left - 1, picture.top - 1), qRgb(0, 0, 0)) << "the frame stays";

    // Out of range: nothing is redrawn, but a stop is still heard.
    for (Fixed outside : {Fixed{-1}, Fixed{65537}}) {
        ASSERT_EQ(Send(movieProgressUpdatePercent, outside), noErr);
        EXPECT_EQ(BarValue(), 5000);
        // Escape cancels just the update that finds it, and the same call afterwards returns
        // noErr. A hit on the Stop button differs: it lasts until the next open.
        InjectKeyStroke(VK_ESCAPE);
        EXPECT_EQ(Send(movieProgressUpdatePercent, outside), userCanceledErr) << outside;
        EXPECT_EQ(Send(movieProgressUpdatePercent, outside), noErr) << "one update only";
    }
}

TEST_F(ProgressWindow, AHitOnStopThroughTheWindowsOwnHandlingStopsUntilTheNextOpen) {
    ASSERT_EQ(Send(movieProgressOpen, 0), noErr);
    ASSERT_EQ(Send(movieProgressUpdatePercent, 8192), noErr);
    // The window's own handling: a loop dispatches the click to Stop.
    ClickStopButton();
    PumpMessages();
    EXPECT_EQ(Send(movieProgressUpdatePercent, 32768), userCanceledErr);
    // 625 is left from the update at 8192. Had the cancelled update still drawn, 32768 would have
    // moved the control to 2500.
    EXPECT_EQ(BarValue(), 625) << "nothing drawn after the hit";
    EXPECT_EQ(Send(movieProgressUpdatePercent, 40000), userCanceledErr) << "and it stays";
    ASSERT_EQ(Send(movieProgressClose, 0), noErr);
    // Closing does not clear the stop, so an update that arrives after the close is still refused.
    // Only a new open resets it, which keeps one export's stop from ending the next.
    EXPECT_EQ(Send(movieProgressUpdatePercent, 40000), userCanceledErr) << "until the next open";
    ASSERT_EQ(Send(movieProgressOpen, 0), noErr);
    EXPECT_EQ(Send(movieProgressUpdatePercent, 40000), noErr);
}

TEST_F(ProgressWindow, APressThatEndsOutsideStopDoesNotStop) {
    ASSERT_EQ(Send(movieProgressOpen, 0), noErr);
    ControlHandle stop = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(ProgressDialog(), kProgressStopItem, &stop), noErr);
    Rect box;
    GetControlBounds(stop, &box);
    // The control's bounds are in the window's client coordinates but injected mouse input takes
    // screen coordinates, hence the conversion. The button goes down at the centre of Stop and
    // comes up 300 pixels right and 200 down, well off it.
    POINT inside{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ClientToScreen(Window(), &inside);
    InjectMouseButton(MouseButton::kLeft, true, inside);
    InjectMouseMove(POINT{inside.x + 300, inside.y + 200});
    InjectMouseButton(MouseButton::kLeft, false, POINT{inside.x + 300, inside.y + 200});
    EXPECT_EQ(Send(movieProgressUpdatePercent, 8192), noErr);
    // A full click then does stop at the same fraction, which shows that the abandoned press left
    // the button working and that the noErr before it was not due to a dead control.
    ClickStopButton();
    EXPECT_EQ(Send(movieProgressUpdatePercent, 8192), userCanceledErr);
}

// The movies of the command line are opened before start-up makes the
// procedures known; movies and images opened after get the window's.
TEST_F(ProgressWindow, MoviesOpenedAfterStartUpGetTheWindow) {
    const auto early = MakeMovie("early.mov");
    // SetUp has already started the program, so the fixture is taken down and set up again. The
    // base class's versions are called directly because this class's SetUp would start the program
    // at once, before the command line naming the early movie is in place.
    ExportTest::TearDown();
    ExportTest::SetUp();
    prompter.ExpectExport(ExportReply{});
    SetProcessCommandLine("kazmo-clip-converter " + early.string());
    StartProgram();
    HWND first = ActiveMovieWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Record(first)->movie->progressProc, nullptr);
    HWND later = OpenDocument(MakeMovie("later.mov"));
    EXPECT_EQ(Record(later)->movie->progressProc, &ProgressWindowProc);
    // The refcon carries the address of the movie's own window record, cast to long, so the
    // procedure can tell which window a call belongs to.
    EXPECT_EQ(Record(later)->movie->progressRefcon,
              static_cast<long>(reinterpret_cast<std::intptr_t>(WindowRecordOf(later))));
    EXPECT_EQ(imageProgressProcRef, &ImageProgressProc);
}

TEST_F(ProgressWindow, CtrlPeriodStopsARealExport) {
    OpenDocument(MakeMovie("walk.mov", 30));
    const auto out = folder / "walk.mp4";
    prompter.ExpectExport(ExportReply{true, out.string(), 1});
    // The keystroke has to be arranged before the command is sent, since SendMessageA returns only
    // after the command has been handled. For the same reason the checks below see the finished
    // state: no file at the destination and no progress window.
    WhileProgressShows(3, [] { InjectKeyStroke(VK_OEM_PERIOD, kControl); });
    SendMessageA(frameWindow, WM_COMMAND, 40003, 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(ProgressDialog(), nullptr);
}

}  // namespace
