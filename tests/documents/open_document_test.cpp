// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "documents/controller_setup.h"
#include "documents/open_document.h"
#include "documents/window_sizing.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movies.h"
#include "shell/command_handlers.h"
#include "shell/command_numbers.h"
#include "shell/menu_states.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell_fixture.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "win/desktop.h"

// Opening movie files and images into movie windows, headless: the window
// shows the movie at the top left with the controller's bar below it, and
// the controller plays and steps the movie from the window's own messages.

namespace {

// A movie window's client area is the movie with the bar below it: 160 wide and 120 + 16 = 136
// high.
constexpr int kBarHeight = 16;
constexpr int kMovieWidth = 160;
constexpr int kMovieHeight = 120;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<char> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program on a clock of its own: the tests queue the answers for the dialogs, open a file
// through the real command or OpenMovieDocument, and then drive the window with messages. Answers
// must be queued before the call that asks for them, because the dialogs come up inside that call.
class OpenDocuments : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The program's time comes from the field below, so a movie plays on only as far as Run
        // moves it, however long the test really takes.
        SetTickSource([this]() { return ticks; });
        // The present table is read, changed in one entry and set again, so the other handlers
        // stay as ShellTest::SetUp left them.
        CommandHandlers handlers = Handlers();
        handlers.openMovieDocument = OpenMovieDocument;
        SetCommandHandlers(std::move(handlers));
    }

    // A two-second motion-JPEG movie of ten frames a second, from FFmpeg.
    std::filesystem::path MakeMovie(const std::string& name) {
        const auto path = folder / name;
        // Two seconds at ten frames a second make 20 frames of a tenth of a second each, which the
        // stepping tests count on. Motion JPEG codes each picture by itself, so a step back needs
        // no earlier frame.
        const ProcessResult made =
            RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                  "testsrc=size=" + std::to_string(kMovieWidth) + "x" +
                                      std::to_string(kMovieHeight) + ":rate=10",
                                  "-t", "2", "-c:v", "mjpeg", "-q:v", "3", path.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return path;
    }

    // Each opened file is offered to the export dialog first; these tests
    // cancel it.
    void CancelExport() { prompter.ExpectExport(ExportReply{}); }

    // Opens the file into a new window, its export dialog cancelled; the
    // window, or none.
    HWND OpenFile(const std::filesystem::path& path) {
        CancelExport();
        const FileSpec spec = SpecOf(path);
        // OpenMovieDocument only tells whether it opened something; the new window is found as the
        // active one, so nothing may activate another window in between.
        return OpenMovieDocument(nullptr, &spec) ? ActiveMovieWindow() : nullptr;
    }

    FileSpec SpecOf(const std::filesystem::path& path) {
        FileSpec spec;
        EXPECT_EQ(NativePathNameToFSSpec(path.string().c_str(), &spec, 0), noErr);
        return spec;
    }

    // The movie windows of the frame, top first.
    HWND OnlyMovieWindow() {
        HWND window = ActiveMovieWindow();
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(NextWindow(window), nullptr) << "one window only";
        return window;
    }

    // Time moves in steps of 10 ms with the messages handled after each one, so the window's timer
    // sees it pass gradually and not in one jump. Run(500) makes 50 steps; a length that is no
    // multiple of ten is rounded up, so 25 would pass 30 ms.
    void Run(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 10) {
            ticks += 10;
            PumpMessages();
        }
    }

    void PressKey(HWND window, int key) {
        // The low word of lParam is the repeat count, 1. The key-up also sets bits 30 and 31,
        // which say that the key was down and is now being released. Posted messages only wait in
        // the queue, hence the pump at the end.
        PostMessageA(window, WM_KEYDOWN, key, 1);
        PostMessageA(window, WM_KEYUP, key, 0xC0000001);
        PumpMessages();
    }

    static SIZE ClientSize(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        return SIZE{client.right - client.left, client.bottom - client.top};
    }

    DWORD ticks = 1000;
    ScratchFolder folder;
};

// Both the export answer and the command line must be in place before Start, because the file is
// opened from there without any further call by the test.
TEST_F(OpenDocuments, AMovieOnTheCommandLineOpensWithItsControllerSizedToMovieAndBar) {
    const auto path = MakeMovie("walk.mov");
    CancelExport();
    SetProcessCommandLine("kazmo-clip-converter " + path.string());
    Start();
    PumpMessages();
    HWND window = OnlyMovieWindow();
    EXPECT_TRUE(IsMovieWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(TitleOf(window), "walk.mov");
    const SIZE size = ClientSize(window);
    EXPECT_EQ(size.cx, kMovieWidth);
    EXPECT_EQ(size.cy, kMovieHeight + kBarHeight);
    WindowRecord* record = Record(window);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->movie, nullptr);
    EXPECT_NE(record->fileRefNum, -1) << "kept open for Save";
    EXPECT_EQ(record->isDirty, 0);
    EXPECT_EQ(FileSpecPath(record->fileSpec), path.string());
    RECT outer{};
    GetWindowRect(window, &outer);
    POINT place{outer.left, outer.top};
    // GetWindowRect answers in screen coordinates, while the place of 50, 50 is relative to the
    // MDI client area, so the corner is converted first.
    ScreenToClient(mdiClient, &place);
    EXPECT_EQ(place.x, 50);
    EXPECT_EQ(place.y, 50);
}

TEST_F(OpenDocuments, SpacePlaysOnTheWindowsTimerAndArrowsStep) {
    const auto path = MakeMovie("walk.mov");
    Start();
    // Two dialogs follow one another in this command: the file dialog, then the export dialog for
    // the chosen file. SendMessageA returns only when both are answered.
    prompter.ExpectOpenFile(OpenFileReply{true, path.string()});
    CancelExport();
    SendMessageA(frameWindow, WM_COMMAND, kOpenCommand, 0);  // Ctrl+O's command
    HWND window = ActiveMovieWindow();
    ASSERT_TRUE(IsMovieWindow(window));
    Movie movie = Record(window)->movie;
    // The time scale is the number of units in a second, so one frame of this movie lasts scale /
    // 10; at a scale of 600 that would be 60 units.
    const TimeScale scale = GetMovieTimeScale(movie);

    PressKey(window, VK_RIGHT);
    EXPECT_EQ(GetMovieTime(movie, nullptr), scale / 10) << "one frame on";
    PressKey(window, VK_LEFT);
    EXPECT_EQ(GetMovieTime(movie, nullptr), 0) << "and back";

    PressKey(window, VK_SPACE);
    EXPECT_NE(GetMovieRate(movie), 0);
    Run(500);
    // Half a second should reach scale * 5 / 10. The bounds allow one frame to either side,
    // because the movie's time moves on when the timer's messages are handled.
    EXPECT_GE(GetMovieTime(movie, nullptr), scale * 4 / 10);
    EXPECT_LE(GetMovieTime(movie, nullptr), scale * 6 / 10);
    PressKey(window, VK_SPACE);
    EXPECT_EQ(GetMovieRate(movie), 0) << "space again stops";
}

TEST_F(OpenDocuments, CancellingTheOpenDialogCreatesNothingAndAsksNoExport) {
    Start();
    // A default reply stands for Cancel. No export answer is queued, since without a file that
    // dialog must not come up.
    prompter.ExpectOpenFile(OpenFileReply{});
    // Without a FileSpec the function asks for the file itself.
    EXPECT_FALSE(OpenMovieDocument(nullptr, nullptr));
    EXPECT_EQ(ActiveMovieWindow(), nullptr);
}

// The controller is paused for the dialog only: after a cancelled Open the
// movie of the active window takes its keys again.
TEST_F(OpenDocuments, ACancelledOpenDialogGivesTheControllerItsKeysBack) {
    const auto path = MakeMovie("walk.mov");
    Start();
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    Movie movie = Record(window)->movie;
    prompter.ExpectOpenFile(OpenFileReply{});
    SendMessageA(frameWindow, WM_COMMAND, kOpenCommand, 0);
    PressKey(window, VK_RIGHT);
    EXPECT_EQ(GetMovieTime(movie, nullptr), GetMovieTimeScale(movie) / 10);
}

TEST_F(OpenDocuments, AStillImageOpensAsAnImageWindowOfItsSize) {
    const auto path = folder / "still.png";
    QImage image(90, 70, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
    Start();
    CancelExport();
    const FileSpec spec = SpecOf(path);
    ASSERT_TRUE(OpenMovieDocument(nullptr, &spec));
    HWND window = OnlyMovieWindow();
    EXPECT_TRUE(IsImageWindow(window));
    EXPECT_FALSE(IsMovieWindow(window));
    EXPECT_EQ(Record(window)->movie, nullptr);
    // -1 means that no movie file is open; an image window holds neither a file nor a movie.
    EXPECT_EQ(Record(window)->fileRefNum, -1);
    const SIZE size = ClientSize(window);
    // An image has no controller, so the client area is the bare 90 × 70 without the bar's 16
    // rows.
    EXPECT_EQ(size.cx, 90);
    EXPECT_EQ(size.cy, 70);
    EXPECT_EQ(TitleOf(window), "still.png");
}

TEST_F(OpenDocuments, AFileThatIsNeitherMovieNorImageOpensNothing) {
    // The name ends in .mov, but the content decides: the text is refused both as a movie and as
    // an image.
    const auto path = folder / "notes.mov";
    std::ofstream(path) << "not a movie";
    Start();
    // The export dialog is answered even here, because it is shown before the file turns out to be
    // unreadable.
    CancelExport();
    const FileSpec spec = SpecOf(path);
    EXPECT_FALSE(OpenMovieDocument(nullptr, &spec));
    EXPECT_EQ(ActiveMovieWindow(), nullptr);
}

// The export dialog proposes the file being opened; confirming it must not
// replace the document with the export of the stage's temporary movie,
// whatever format is chosen.
TEST_F(OpenDocuments, ConfirmingTheOpenedFileInTheExportDialogLeavesItUnchanged) {
    const auto movie = MakeMovie("walk.mov");
    const auto still = folder / "still.png";
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(10, 120, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(still.string())));
    Start();
    for (const auto& path : {movie, still}) {
        for (int format : {0, 1, 2}) {
            SCOPED_TRACE(path.filename().string() + " format " + std::to_string(format));
            // Read anew in each of the six passes, two files by three formats, so a change is
            // reported under the pass that made it.
            const std::vector<char> before = FileBytes(path);
            prompter.ExpectExport(ExportReply{true, path.string(), format});
            const FileSpec spec = SpecOf(path);
            ASSERT_TRUE(OpenMovieDocument(nullptr, &spec));
            EXPECT_EQ(FileBytes(path), before);
            HWND window = ActiveMovieWindow();
            EXPECT_TRUE(IsMovieWindow(window) || IsImageWindow(window));
            // The window is closed before the next pass, so that ActiveMovieWindow cannot answer
            // with this one when a later opening fails.
            SendMessageA(window, WM_CLOSE, 0, 0);
        }
    }
}

TEST_F(OpenDocuments, AnExportToAnotherFileIsWrittenAndTheFileStillOpens) {
    const auto still = folder / "still.png";
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(10, 120, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(still.string())));
    Start();
    const auto other = folder / "other.mov";
    // The chosen path differs from the opened file's, so this export is really written, unlike one
    // confirmed onto the opened file itself.
    prompter.ExpectExport(ExportReply{true, other.string(), 0});
    const FileSpec spec = SpecOf(still);
    ASSERT_TRUE(OpenMovieDocument(nullptr, &spec));
    EXPECT_TRUE(IsImageWindow(ActiveMovieWindow()));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(OpenDocuments, ClosingReleasesTheRecordWithItsController) {
    const auto path = MakeMovie("walk.mov");
    Start();
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    // The record handle and the controller are taken before the close, since the window no longer
    // leads to them afterwards. They are then used only to ask whether they are still valid.
    WindowRecordHandle record = WindowRecordOf(window);
    MovieController controller = Record(window)->controller;
    ASSERT_NE(controller, nullptr);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsHandleValid(record));
    EXPECT_EQ(MCGetIndMovie(controller, 0), nullptr) << "the controller is disposed";
}

TEST_F(OpenDocuments, AResizedControllerRefitsTheWindow) {
    const auto path = MakeMovie("walk.mov");
    Start();
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    // The order is top, left, bottom, right, and the bounds take in the bar: the movie at twice
    // its size is 320 × 240, so the bottom is 240 + 16 = 256.
    const Rect bigger{0, 0, 2 * kMovieHeight + kBarHeight, 2 * kMovieWidth};
    ASSERT_EQ(MCSetControllerBoundsRect(Record(window)->controller, &bigger), noErr);
    const SIZE size = ClientSize(window);
    EXPECT_EQ(size.cx, 2 * kMovieWidth);
    EXPECT_EQ(size.cy, 2 * kMovieHeight + kBarHeight);
}

// The buffer starts zeroed, so a command that the menu does not have gives an empty string.
std::string ItemText(HMENU menu, UINT command) {
    char text[256] = {};
    GetMenuStringA(menu, command, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// GetMenuState answers -1 for a missing command. That has all bits set, MF_GRAYED among them, so a
// missing item counts as not enabled.
bool ItemEnabled(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) == 0;
}

// The edit items follow the active window's controller: what it can do now
// is enabled, and Undo, Paste and Clear take its words.
TEST_F(OpenDocuments, EditItemsFollowTheController) {
    const auto path = MakeMovie("walk.mov");
    Start();
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    // The items start grayed and with a plain text, so an enabled item or a new wording can only
    // come from AdjustMenus.
    HMENU menu = CreatePopupMenu();
    for (UINT command : {kUndoCommand, kCutCommand, kCopyCommand, kPasteCommand, kClearCommand,
                         kSelectAllCommand, kSelectNoneCommand}) {
        AppendMenuA(menu, MF_STRING | MF_GRAYED, command, "item");
    }
    EXPECT_EQ(AdjustMenus(window, menu, 0), 0);
    EXPECT_TRUE(ItemEnabled(menu, kSelectAllCommand));
    EXPECT_TRUE(ItemEnabled(menu, kSelectNoneCommand));
    EXPECT_FALSE(ItemEnabled(menu, kUndoCommand)) << "nothing to undo yet";
    const std::string undo = ItemText(menu, kUndoCommand);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the ampersand of its shortcut letter.
    EXPECT_EQ(undo.rfind("&", 0), 0u) << undo;
    EXPECT_NE(undo.find("\tCtrl+Z"), std::string::npos) << undo;
    EXPECT_NE(ItemText(menu, kClearCommand).find("\tDel"), std::string::npos);
    EXPECT_EQ(ItemText(menu, kCutCommand), "item") << "Cut keeps the menu's text";

    // A window without a controller grays them all.
    HWND empty = OpenWindow("empty");
    // The same menu is used again: Select All and Select None were enabled a moment ago, so
    // finding them gray shows that this call turned them off.
    EXPECT_EQ(AdjustMenus(empty, menu, 0), 0);
    for (UINT command : {kUndoCommand, kSelectAllCommand, kSelectNoneCommand}) {
        EXPECT_FALSE(ItemEnabled(menu, command)) << command;
    }
    // The menu was never attached to a window, which would destroy it along with itself, so the
    // test has to do so.
    DestroyMenu(menu);
}

}  // namespace
