// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/resources/built_in_resources.h"
#include "quicktime/resources/resource_files.h"
#include "shell/application.h"
#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell_fixture.h"
#include "support/scratch_folder.h"
#include "win/input.h"
#include "win/menu_api.h"
#include "win/process.h"

namespace {

using Startup = ShellTest;

OSErr EngineMissing() { return -2092; }

TEST_F(Startup, TheFrameComesUpWithItsMenuClientAndTitle) {
    Start();
    ASSERT_NE(frameWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(frameWindow));
    EXPECT_EQ(appTitle, "Kazmo Clip Converter");
    EXPECT_EQ(TitleOf(frameWindow), "Kazmo Clip Converter");
    char className[64] = {};
    GetClassNameA(frameWindow, className, sizeof className);
    EXPECT_STREQ(className, "Kazmo Clip Converter");

    HMENU menu = GetMenu(frameWindow);
    ASSERT_NE(menu, nullptr);
    // Asserted, because the reads by position below need both items to be there.
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    char text[32] = {};
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "File");
    GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Help");

    ASSERT_NE(mdiClient, nullptr);
    EXPECT_TRUE(IsWindowVisible(mdiClient));
    EXPECT_EQ(GetParent(mdiClient), frameWindow);
    EXPECT_EQ(GetDlgCtrlID(mdiClient), static_cast<int>(kMdiClientId));
    EXPECT_EQ(ActiveMovieWindow(), nullptr);

    EXPECT_TRUE(IsEngineInitialized());
    EXPECT_FALSE(quitting);
}

TEST_F(Startup, TheExecutableIsOpenedAsTheCurrentResourceFileUntilTheEnd) {
    // Has to precede Start(): with no built-in resource registered, appResFile stays -1, as the
    // next test shows.
    RegisterBuiltInResource(FOUR_CC("STR#"), 1001, MakeStringListResource({"Importing"}));
    Start();
    EXPECT_EQ(FileSpecPath(appFileSpec), ExecutableFilePath());
    EXPECT_NE(appResFile, -1);
    EXPECT_EQ(CurResFile(), appResFile);
    // Called directly, without a loop, so the two checks after it see only what shutting down does
    // to the resource file.
    EndApplication();
    EXPECT_EQ(appResFile, -1);
    EXPECT_EQ(CurResFile(), 0);
    ClearBuiltInResources();
}

TEST_F(Startup, AnExecutableWithoutResourcesLeavesTheResourceFileClosed) {
    ClearBuiltInResources();
    Start();
    EXPECT_EQ(FileSpecPath(appFileSpec), ExecutableFilePath());
    EXPECT_EQ(appResFile, -1);
    EXPECT_TRUE(IsWindowVisible(frameWindow));
}

TEST_F(Startup, TheFramesFirstMovieWindowGetsTheFirstChildId) {
    Start();
    HWND window = OpenWindow("a");
    EXPECT_EQ(GetDlgCtrlID(window), static_cast<int>(kFirstMdiChildId));
}

TEST_F(Startup, BothWindowClassesAreRegisteredWithTheirIconsAndCursor) {
    Start();
    WNDCLASSEXA frame{};
    ASSERT_TRUE(GetClassInfoExA(appInstance, "Kazmo Clip Converter", &frame));
    EXPECT_EQ(frame.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(frame.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    // Comparing handles works only if loading the same icon twice gives the same handle, as Win32
    // does for shared icons.
    EXPECT_EQ(frame.hIcon, LoadIconA(appInstance, MAKEINTRESOURCEA(101)));
    EXPECT_EQ(frame.cbWndExtra, 0);
    WNDCLASSEXA movie{};
    ASSERT_TRUE(GetClassInfoExA(appInstance, "PendrelChild", &movie));
    EXPECT_EQ(movie.style, 0u);
    EXPECT_EQ(movie.hCursor, nullptr);
    EXPECT_EQ(movie.hIcon, LoadIconA(appInstance, MAKEINTRESOURCEA(102)));
    EXPECT_EQ(movie.lpszMenuName, nullptr);
    // No extra window bytes are needed, since a movie window keeps its record's handle in the
    // GWL_USERDATA long.
    EXPECT_EQ(movie.cbWndExtra, 0);
}

TEST_F(Startup, WithoutTheEngineOnlyItsMessageShowsAndTheProgramEndsWithZero) {
    SetEngineCheckForTesting(EngineMissing);
    prompter.ExpectMessageBox(IDOK);
    const int exitCode = RunApplication(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    // The real check goes back before the first assertion, because a failing ASSERT leaves the
    // test at once and later tests would still find the engine missing.
    SetEngineCheckForTesting(nullptr);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(prompter.asked().size(), 1u);
    const AskedQuestion& asked = prompter.asked()[0];
    EXPECT_EQ(asked.text, "QuickTime is not installed on this computer. Exiting.");
    EXPECT_EQ(asked.caption, "Kazmo Clip Converter");
    // The message has no owner because it comes up before a frame exists; frameWindow is still
    // null after the run.
    EXPECT_EQ(asked.owner, nullptr);
    EXPECT_EQ(asked.flags, MB_OK);
    EXPECT_EQ(frameWindow, nullptr);
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
    EXPECT_FALSE(IsEngineInitialized());
}

TEST_F(Startup, TheCommandLinesMoviesOpenOnceTheFrameIsShownBeforeTheLoopRuns) {
    ScratchFolder folder;
    const std::string first = (folder / "first.mov").string();
    const std::string second = (folder / "second.mov").string();
    // The files exist but are empty, so no movie can be made from them and the handler is expected
    // to get a null movie with the file's spec, logged as "open none".
    WriteWholeFile(first, {});
    WriteWholeFile(second, {});
    SetProcessCommandLine("kazmo-clip-converter " + first + " " + second);
    bool frameShown = false;
    // A copy of the installed handlers with one entry replaced; the others keep logging as before.
    CommandHandlers handlers = Handlers();
    handlers.openMovieDocument = [&](Movie movie, const FileSpec* file) {
        frameShown = IsWindowVisible(frameWindow) && IsEngineInitialized();
        events.push_back(std::string("open ") + (movie ? "movie " : "none ") + FileSpecPath(*file));
        return true;
    };
    SetCommandHandlers(handlers);
    Start();
    EXPECT_TRUE(frameShown);
    // Start() never enters the loop, so finding both events here shows that the files were opened
    // before it, in command-line order.
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"open none " + first, "open none " + second}));
}

// The whole run: start-up, a loop that takes Ctrl+Q, the frame destroyed,
// the loop ended with the quit message's 0, the engine down.
TEST_F(Startup, CtrlQEndsTheRunWithExitCodeZeroAndTheEngineDown) {
    bool quitPressed = false;
    // The first idle call injects Ctrl+Q and answers true so that the loop goes on to take it; a
    // later call answers false, as there is nothing more to inject.
    display.SetIdleHandler([&]() {
        if (quitPressed) {
            return false;
        }
        quitPressed = true;
        InjectKeyStroke('Q', kControl);
        return true;
    });
    EXPECT_EQ(RunApplication(GetModuleHandleA(nullptr), SW_SHOWNORMAL), 0);
    EXPECT_TRUE(quitPressed);
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_FALSE(IsEngineInitialized());
    EXPECT_EQ(appResFile, -1);
}

}  // namespace
