// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell_fixture.h"

#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/movies.h"
#include "resources/app_resources.h"
#include "shell/application.h"
#include "shell/movie_window.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "support/gui_application.h"
#include "win/process.h"

// Runs the real shell with its surroundings replaced, and writes questions, commands and watched
// window messages into this one list in the order they happen. It is static because window
// procedures and plain handlers have no fixture to reach it through. SetUp installs the prompter,
// the clock and the recording handlers, Start then runs the program's own startup, and TearDown
// takes things down in an order that keeps borrowed objects alive. TakeEvents hands the list over
// and leaves it empty.
std::vector<std::string> ShellTest::events;

namespace {

// Puts every question into the event log before the script answers it.
class LoggingPrompter : public Prompter {
  public:
    explicit LoggingPrompter(Prompter& answers) : answers_(answers) {}
    int AskMessageBox(const MessageBoxQuestion& question) override {
        // The wording is logged because the closing and quitting tests compare it; the other
        // questions leave only a fixed tag.
        ShellTest::events.push_back("ask " + question.text);
        return answers_.AskMessageBox(question);
    }
    OpenFileReply AskOpenFile(const OpenFileQuestion& question) override {
        ShellTest::events.push_back("ask open");
        return answers_.AskOpenFile(question);
    }
    SaveFileReply AskSaveFile(const SaveFileQuestion& question) override {
        ShellTest::events.push_back("ask save");
        return answers_.AskSaveFile(question);
    }
    ExportReply AskExport(const ExportQuestion& question) override {
        ShellTest::events.push_back("ask export");
        return answers_.AskExport(question);
    }
    ExporterSettingsReply AskExporterSettings(const ExporterSettingsQuestion& question) override {
        ShellTest::events.push_back("ask settings");
        return answers_.AskExporterSettings(question);
    }

  private:
    // Borrowed, so the scripted prompter has to outlive this object.
    Prompter& answers_;
};

// Made anew for each test and lent to the desktop scope, which must go first.
std::unique_ptr<LoggingPrompter> loggingPrompter;

// One slot serves all movie windows, which works as long as they share one window procedure.
WNDPROC watchedChildProc = nullptr;
WNDPROC watchedFrameProc = nullptr;

// Tells only whether there is a movie, not which one.
std::string MovieName(Movie movie) { return movie != nullptr ? "movie" : "none"; }

LRESULT WatchedChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the message is passed on: closing destroys the window from within, so "close"
    // comes before "destroy", and the title can still be read.
    if (message == WM_CLOSE) {
        ShellTest::events.push_back("close " + ShellTest::TitleOf(window));
    } else if (message == WM_DESTROY) {
        ShellTest::events.push_back("destroy " + ShellTest::TitleOf(window));
    }
    // A procedure obtained from GetWindowLongPtrA may be a special handle and not an address, so
    // it must be called through CallWindowProcA.
    return CallWindowProcA(watchedChildProc, window, message, wParam, lParam);
}

// In place only after WatchFrame, so other tests see no "frame command" entries among their
// events.
LRESULT WatchedFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        ShellTest::events.push_back("frame close");
    } else if (message == WM_DESTROY) {
        ShellTest::events.push_back("frame destroy");
    } else if (message == WM_COMMAND) {
        ShellTest::events.push_back("frame command " + std::to_string(LOWORD(wParam)));
    }
    return CallWindowProcA(watchedFrameProc, window, message, wParam, lParam);
}

// The flag is captured by reference, so a test can change the outcome of a save after SetUp. It
// must outlive the handlers, which is why TearDown replaces them.
CommandHandlers RecordingHandlers(const bool& saveWrites) {
    CommandHandlers handlers;
    handlers.newMovieDocument = []() {
        ShellTest::events.push_back("new");
        return true;
    };
    handlers.openMovieDocument = [](Movie movie, const FileSpec* file) {
        ShellTest::events.push_back(
            "open " + MovieName(movie) + " " +
            (file != nullptr ? FileSpecPath(*file) : std::string("chosen")));
        return true;
    };
    handlers.saveMovieDocument = [&saveWrites](HWND window) {
        ShellTest::events.push_back("save " + ShellTest::TitleOf(window));
        // Acts like a successful save by clearing the changed mark; a refused one leaves the mark
        // and returns false.
        if (saveWrites) {
            if (WindowRecordHandle record = WindowRecordOf(window)) {
                RecordPointer(record)->isDirty = 0;
            }
        }
        return saveWrites;
    };
    handlers.saveMovieDocumentAs = [](HWND window) {
        ShellTest::events.push_back("save as " + ShellTest::TitleOf(window));
        // Reports no error whatever the save flag says, and leaves the changed mark as it was.
        return OSErr{0};
    };
    handlers.handleEditCommand = [](HWND window, WPARAM command) {
        // The low word is the command number; the high word tells where the command came from.
        ShellTest::events.push_back("edit " + std::to_string(LOWORD(command)) + " " +
                                    ShellTest::TitleOf(window));
    };
    handlers.importClip = []() { ShellTest::events.push_back("import"); };
    handlers.openForConversion = []() { ShellTest::events.push_back("open for conversion"); };
    handlers.exportToWindowFile = [](Movie movie, const FileSpec& file) {
        ShellTest::events.push_back("export to window file " + MovieName(movie) + " " +
                                    FileSpecPath(file));
    };
    handlers.hintMovie = [](Movie movie, bool allowSettings) {
        ShellTest::events.push_back("hint " + MovieName(movie) +
                                    (allowSettings ? " with settings" : ""));
    };
    handlers.exportMovie = [](Movie movie) {
        ShellTest::events.push_back("export " + MovieName(movie));
    };
    return handlers;
}

}  // namespace

void ShellTest::SetUpTestSuite() {
    EnsureGuiApplication();
    RegisterApplicationResources();
}

void ShellTest::SetUp() {
    events.clear();
    // Must exist before the desktop scope, which is given a reference to it.
    loggingPrompter = std::make_unique<LoggingPrompter>(prompter);
    desktop = std::make_unique<DesktopScope>(display, *loggingPrompter);
    // A clock that stands still keeps results independent of how fast the test runs.
    SetTickSource([]() { return DWORD{1000}; });
    ResetShellValues();
    SetCommandHandlers(RecordingHandlers(saveWrites));
    // The program name alone, so Start opens no file unless a test sets another line first.
    SetProcessCommandLine("kazmo-clip-converter");
}

void ShellTest::TearDown() {
    // The windows go (releasing what their records hold) before the engine.
    if (IsWindow(frameWindow)) {
        DestroyWindow(frameWindow);
    }
    // The scope goes before the prompter it refers to.
    desktop.reset();
    loggingPrompter.reset();
    // A test may have shut the engine down itself or never have started it.
    if (IsEngineInitialized()) {
        EndApplication();
    }
    SetCommandHandlers({});
    ResetShellValues();
}

// A failed assertion leaves only this function; the test is marked as failed but its body runs on.
void ShellTest::Start() { ASSERT_TRUE(StartApplication(GetModuleHandleA(nullptr), SW_SHOWNORMAL)); }

int ShellTest::RunLoop() { return RunMessageLoop(); }

std::string ShellTest::TitleOf(HWND window) {
    // Longer titles are cut to 255 characters and the terminator.
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    return title;
}

HWND ShellTest::OpenWindow(const std::string& title, bool dirty) {
    HWND window = CreateMovieWindow();
    EXPECT_NE(window, nullptr);
    SetWindowTextA(window, title.c_str());
    if (WindowRecord* record = Record(window)) {
        record->isDirty = dirty ? 1 : 0;
    }
    // Hooked in after creation, so creating the window leaves no events. The window is new, so the
    // procedure saved here is its original one and not the watcher.
    watchedChildProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedChildProc));
    ShowWindow(window, SW_SHOW);
    return window;
}

WindowRecord* ShellTest::Record(HWND window) {
    WindowRecordHandle record = WindowRecordOf(window);
    // The pointer is good only while the window keeps its record.
    return record != nullptr ? RecordPointer(record) : nullptr;
}

void ShellTest::WatchFrame() {
    // To be called once for each frame, after Start: a second call would save the watcher as its
    // own target, and it would call itself without end.
    watchedFrameProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frameWindow, GWLP_WNDPROC));
    SetWindowLongPtrA(frameWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedFrameProc));
}

std::vector<std::string> ShellTest::TakeEvents() {
    std::vector<std::string> taken;
    // Swapping empties the log, so the next call returns only what happened since.
    taken.swap(events);
    return taken;
}

std::string ClosingQuestion(const std::string& title) {
    // Has to match the logged entry exactly, including the "ask " that the logging prompter puts
    // in front.
    return "ask Do you want to save changes to the Morvalen document \"" + title +
           "\" before closing it?";
}

std::string QuittingQuestion(const std::string& title) {
    return "ask Do you want to save changes to the document \"" + title +
           "\" before quitting this application?";
}
