// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_routing.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movies.h"
#include "shell/about_box.h"
#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "shell_fixture.h"
#include "win/input.h"

namespace {

using Routing = ShellTest;

// Drives the frame with command messages, key strokes and menu choices, and checks which handler
// each one reached by comparing the fixture's event list. Tests that compare events empty the list
// first, so that setup leaves nothing in it. The arranging tests compare window rectangles
// instead, where edges that merely touch do not count as overlapping. The About box keeps
// SendMessageA from returning until it is dismissed, so those tests install an idle handler
// beforehand that inspects the box and ends it from inside.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct RouteCase {
    const char* name;
    UINT command;
    bool withMovieWindow;  // a window "walk" with a movie and a file, active
    // The complete event list in order; an empty one means that nothing may be recorded at all.
    std::vector<std::string> reached;
};

// Takes only the parameter interface, since ShellTest already brings the test base class and
// TestWithParam would add a second one.
class CommandRouting : public ShellTest, public ::testing::WithParamInterface<RouteCase> {};

// Every command number sent to the frame, with and without an active movie
// window: the handler it reaches, exactly once, or nothing.
TEST_P(CommandRouting, EachCommandReachesItsHandlerOnce) {
    const RouteCase& row = GetParam();
    Start();
    if (row.withMovieWindow) {
        HWND window = OpenWindow("walk");
        // Written straight into the record, so the window counts as having a movie without any
        // file being opened.
        Record(window)->movie = NewMovie(newMovieActive);
        // The file need not exist: fnfErr is the expected answer, and the file spec is filled in
        // all the same, as the path in the export row shows.
        ASSERT_EQ(NativePathNameToFSSpec("/clips/walk.mov", &Record(window)->fileSpec, 0), fnfErr);
    }
    TakeEvents();
    // A sent message is handled before the call returns, so the events are complete on the next
    // line.
    SendMessageA(frameWindow, WM_COMMAND, row.command, 0);
    EXPECT_EQ(TakeEvents(), row.reached);
}

// The number in an edit row is the low word of the command as the handler received it, which
// proves that it is passed on unchanged. The close row names no handler: its two events are
// WM_CLOSE and WM_DESTROY seen by the watched window procedure. Hint and export run even without a
// window and then get no movie, while save, save as and undo are dropped.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandRouting,
    ::testing::Values(
        RouteCase{"NewAlone", kNewCommand, false, {"new"}},
        RouteCase{"NewWithWindow", kNewCommand, true, {"new"}},
        RouteCase{"OpenAsksForAFile", kOpenCommand, false, {"open none chosen"}},
        RouteCase{"OpenWithWindow", kOpenCommand, true, {"open none chosen"}},
        RouteCase{"CloseAloneDoesNothing", kCloseCommand, false, {}},
        RouteCase{"CloseAsksTheActiveWindow", kCloseCommand, true, {"close walk", "destroy walk"}},
        RouteCase{"SaveAloneIsNotDelivered", kSaveCommand, false, {}},
        RouteCase{"SaveGoesToTheWindow", kSaveCommand, true, {"save walk"}},
        RouteCase{"SaveAsAloneIsNotDelivered", kSaveAsCommand, false, {}},
        RouteCase{"SaveAsGoesToTheWindow", kSaveAsCommand, true, {"save as walk"}},
        RouteCase{"UndoAloneIsNotDelivered", kUndoCommand, false, {}},
        RouteCase{"UndoGoesToTheWindow", kUndoCommand, true, {"edit 33281 walk"}},
        RouteCase{"CutGoesToTheWindow", kCutCommand, true, {"edit 33283 walk"}},
        RouteCase{"CopyGoesToTheWindow", kCopyCommand, true, {"edit 33284 walk"}},
        RouteCase{"PasteGoesToTheWindow", kPasteCommand, true, {"edit 33285 walk"}},
        RouteCase{"ClearGoesToTheWindow", kClearCommand, true, {"edit 33286 walk"}},
        RouteCase{"SelectAllGoesToTheWindow", kSelectAllCommand, true, {"edit 33288 walk"}},
        RouteCase{"SelectNoneGoesToTheWindow", kSelectNoneCommand, true, {"edit 33289 walk"}},
        RouteCase{
            "OpenForConversionAlone", kOpenForConversionCommand, false, {"open for conversion"}},
        RouteCase{"OpenForConversionThroughTheWindow",
                  kOpenForConversionCommand,
                  true,
                  {"open for conversion"}},
        RouteCase{"ExportToWindowFileAloneDoesNothing", kExportToWindowFileCommand, false, {}},
        RouteCase{"ExportToWindowFileGetsMovieAndFile",
                  kExportToWindowFileCommand,
                  true,
                  {"export to window file movie /clips/walk.mov"}},
        RouteCase{"HintAloneHasNoMovie", kHintMovieCommand, false, {"hint none with settings"}},
        RouteCase{"HintGetsTheMovie", kHintMovieCommand, true, {"hint movie with settings"}},
        RouteCase{"ImportAlone", kImportClipCommand, false, {"import"}},
        RouteCase{"ImportThroughTheWindow", kImportClipCommand, true, {"import"}},
        RouteCase{"ExportAloneHasNoMovie", kExportMovieCommand, false, {"export none"}},
        RouteCase{"ExportGetsTheMovie", kExportMovieCommand, true, {"export movie"}},
        RouteCase{"UnknownNumberAlone", 12345, false, {}},
        RouteCase{"UnknownNumberWithWindow", 12345, true, {}}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// The keys of the accelerator table, through the program's own loop.
TEST_F(Routing, AcceleratorKeysReachTheirHandlersThroughTheLoop) {
    Start();
    HWND window = OpenWindow("walk");
    TakeEvents();
    // The strokes are injected before the loop runs, and the expected events follow the order of
    // injection: Ctrl+1 gives "open for conversion", Ctrl+S the save, Ctrl+Z the undo command
    // 33281 and Ctrl+N "new".
    InjectKeyStroke('1', kControl);
    InjectKeyStroke('S', kControl);
    InjectKeyStroke('Z', kControl);
    InjectKeyStroke('N', kControl);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"open for conversion", "save walk",
                                                      "edit 33281 walk", "new"}));
    // The loop has ended by now, yet the movie window is still there: leaving the loop does not
    // close it.
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(Routing, TheMenuItemsReachTheirHandlersThroughTheLoop) {
    Start();
    TakeEvents();
    // No movie window is open, so the export handler is expected to receive no movie.
    ASSERT_TRUE(ChooseMenuItem(frameWindow, kImportClipCommand));
    ASSERT_TRUE(ChooseMenuItem(frameWindow, kExportMovieCommand));
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"import", "export none"}));
}

// Tile, cascade and arrange go to the MDI client: two shown windows end up
// side by side, then overlapping.
TEST_F(Routing, TileAndCascadeArrangeTheMovieWindows) {
    Start();
    HWND first = OpenWindow("a");
    HWND second = OpenWindow("b");
    SendMessageA(frameWindow, WM_COMMAND, kTileCommand, 0);
    RECT a{}, b{};
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    // Tiled windows may share an edge: a right side at 100 and a left side at 100 fail the strict
    // comparison in Overlap.
    EXPECT_FALSE(Overlap(a, b));
    SendMessageA(frameWindow, WM_COMMAND, kCascadeCommand, 0);
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    EXPECT_TRUE(Overlap(a, b));
    // Different left edges show that the windows are staggered and not simply stacked on the same
    // spot.
    EXPECT_NE(a.left, b.left);
    // Neither window is minimised, so there are no icons to move; the check is that both windows
    // survive the command.
    SendMessageA(frameWindow, WM_COMMAND, kArrangeIconsCommand, 0);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
}

TEST_F(Routing, TheAboutBoxComesUpCentredAThirdDownAndOkEndsIt) {
    Start();
    // Starts out different from the expected point, so a box that was never measured cannot match
    // by accident.
    POINT placed{-1, -1};
    POINT expected{};
    HWND shown = nullptr;
    std::string caption;
    display.SetIdleHandler([&]() {
        HWND box = GetActiveWindow();
        // The first active window that is not the frame is taken to be the box. Once it has been
        // noted, later idle calls do nothing, so Return is injected only once.
        if (box == frameWindow || shown != nullptr) {
            return false;
        }
        shown = box;
        caption = TitleOf(box);
        RECT rect{};
        GetWindowRect(box, &rect);
        placed = POINT{rect.left, rect.top};
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        // Half of 1024 and a third of 768, less the same shares of the box. A box of 300 by 200
        // would land at 512 - 150 = 362 and 256 - 66 = 190.
        expected = POINT{512 - width / 2, 256 - height / 3};
        InjectKeyStroke(VK_RETURN);
        return true;
    });
    SendMessageA(frameWindow, WM_COMMAND, kAboutCommand, 0);
    // Comes before the comparisons because without a box they would only look at starting values.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(caption, "About Kazmo Clip Converter");
    EXPECT_EQ(placed.x, expected.x);
    EXPECT_EQ(placed.y, expected.y);
    EXPECT_FALSE(IsWindow(shown));
    // A modal box disables its owner while it is up, so the frame must have been enabled again.
    EXPECT_TRUE(IsWindowEnabled(frameWindow));
}

// The box's close box ends it as OK does; the frame is usable again.
TEST_F(Routing, TheAboutBoxsCloseBoxEndsIt) {
    Start();
    HWND shown = nullptr;
    display.SetIdleHandler([&]() {
        HWND box = GetActiveWindow();
        if (box == frameWindow || shown != nullptr) {
            return false;
        }
        shown = box;
        // Goes through the system command of the close box and not through a key, so the box has
        // to handle closing as well as OK.
        RequestSystemCommand(box, SC_CLOSE);
        return true;
    });
    SendMessageA(frameWindow, WM_COMMAND, kAboutCommand, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_TRUE(IsWindowEnabled(frameWindow));
}

TEST(AboutBoxPlacement, CentredAcrossAndAThirdDownCutTo16Bits) {
    struct Row {
        RECT desktop;
        int width, height;
        POINT at;
    };
    // Divisions drop the remainder: 301 by 201 gives 512 - 150 = 362 and 256 - 67 = 189. A desktop
    // left of the origin has its middle at -512, hence -662. In the last row the middle, 70000,
    // does not fit 16 bits and wraps to 70000 - 65536 = 4464.
    const Row rows[] = {
        {{0, 0, 1024, 768}, 300, 200, {362, 190}},
        {{0, 0, 1024, 768}, 301, 201, {362, 189}},
        {{-1024, 0, 0, 768}, 300, 200, {-662, 190}},
        {{0, 0, 140000, 768}, 0, 0, {static_cast<std::int16_t>(70000), 256}},
    };
    for (const Row& row : rows) {
        const POINT at = AboutBoxPosition(row.desktop, row.width, row.height);
        EXPECT_EQ(at.x, row.at.x) << row.desktop.right;
        EXPECT_EQ(at.y, row.at.y) << row.desktop.right;
    }
}

}  // namespace
