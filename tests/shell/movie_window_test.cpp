// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>

#include "quicktime/files/file_specs.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movies.h"
#include "shell/movie_window.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell_fixture.h"
#include "support/scratch_folder.h"

namespace {

using MovieWindows = ShellTest;

// Checks how a movie window is created and destroyed and how it answers size, minimise and mouse
// messages. What a window shows is kept in a record reached through its user data long, and the
// tests put a movie, an image importer or a flag straight into that record before sending the
// message. Start has to come before any window is made, because the windows are children of the
// MDI client that startup creates.
TEST_F(MovieWindows, ANewWindowIsAHiddenFocusedChildWithoutMaximiseBox) {
    Start();
    HWND window = CreateMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), mdiClient);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetFocus(), window);
    // An MDI client normally gives its children this style, so it has to be taken away on purpose.
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZEBOX, 0);
    EXPECT_EQ(TitleOf(window), "");
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, "PendrelChild");
    // Only while it is being created: once shown it shows.
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(MovieWindows, DestructionReleasesTheRecordAndClearsTheLong) {
    Start();
    HWND window = OpenWindow("walk");
    // Fetched now because the window can no longer be asked for its record once it is destroyed.
    WindowRecordHandle record = WindowRecordOf(window);
    Record(window)->movie = NewMovie(newMovieActive);
    // The MDI client's destruction of the child, as a close does it.
    SendMessageA(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    EXPECT_FALSE(IsWindow(window));
    // The handle itself must have become invalid: the record is released with the window, not just
    // detached from it.
    EXPECT_FALSE(IsHandleValid(record));
}

MINMAXINFO SystemLimits() {
    // Every value is different, so a field that was overwritten or mixed up with another shows at
    // once.
    MINMAXINFO limits{};
    limits.ptMinTrackSize = POINT{11, 12};
    limits.ptMaxTrackSize = POINT{1300, 1400};
    limits.ptMaxSize = POINT{1500, 1600};
    limits.ptMaxPosition = POINT{-4, -5};
    return limits;
}

TEST_F(MovieWindows, SizeLimitsOfAMovieAreItsBoxWithFrameAndCaption) {
    Start();
    HWND window = OpenWindow("walk");
    Movie movie = NewMovie(newMovieActive);
    const MovieRect box{0, 0, 120, 160};  // top, left, bottom, right
    SetMovieBox(movie, &box);
    Record(window)->movie = movie;
    MINMAXINFO limits = SystemLimits();
    EXPECT_EQ(SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits)), 0);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    // With a frame of 4 and a caption of 19, for example, a movie of 160 by 120 needs 160 + 8 =
    // 168 across and 120 + 19 + 8 = 147 down. The horizontal frame metric serves both directions.
    const POINT size{160 + 2 * frame, 120 + GetSystemMetrics(SM_CYCAPTION) + 2 * frame};
    // Smallest and largest size are the same, so the user cannot resize a window that shows a
    // movie.
    EXPECT_EQ(limits.ptMinTrackSize.x, size.x);
    EXPECT_EQ(limits.ptMinTrackSize.y, size.y);
    EXPECT_EQ(limits.ptMaxTrackSize.x, size.x);
    EXPECT_EQ(limits.ptMaxTrackSize.y, size.y);
    EXPECT_EQ(limits.ptMaxSize.x, size.x);
    EXPECT_EQ(limits.ptMaxSize.y, size.y);
    // The position is not part of the limits being set and keeps the value passed in.
    EXPECT_EQ(limits.ptMaxPosition.x, -4);
    EXPECT_EQ(limits.ptMaxPosition.y, -5);
}

TEST_F(MovieWindows, SizeLimitsOfAStillImageAreItsNaturalBounds) {
    ScratchFolder folder;
    const std::string path = (folder / "still.bmp").string();
    // Width and height differ, so swapped sides would be noticed.
    QImage image(33, 21, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    Start();
    HWND window = OpenWindow("still");
    FileSpec file;
    // The picture has already been saved, so this lookup succeeds, unlike one for a file that does
    // not exist.
    ASSERT_EQ(NativePathNameToFSSpec(path.c_str(), &file, 0), noErr);
    ComponentInstance importer = nullptr;
    ASSERT_EQ(GetGraphicsImporterForFile(&file, &importer), noErr);
    // The importer alone makes this an image window; the record has no movie.
    Record(window)->imageImporter = importer;
    EXPECT_TRUE(IsImageWindow(window));
    MINMAXINFO limits = SystemLimits();
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const int frame = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(limits.ptMaxTrackSize.x, 33 + 2 * frame);
    EXPECT_EQ(limits.ptMaxTrackSize.y, 21 + GetSystemMetrics(SM_CYCAPTION) + 2 * frame);
}

// An empty window, or one without a record, keeps the system's limits.
TEST_F(MovieWindows, WithoutContentTheSystemsLimitsStay) {
    Start();
    HWND window = OpenWindow("empty");
    MINMAXINFO limits = SystemLimits();
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMaxTrackSize.x, 1300);
    EXPECT_EQ(limits.ptMinTrackSize.y, 12);
    // Kept so that it can be put back below, where the window's destruction can find the record
    // again.
    WindowRecordHandle record = WindowRecordOf(window);
    SetWindowLongPtrA(window, GWL_USERDATA, 0);
    // The same structure is passed again, still holding the system's values from the first call.
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMaxSize.x, 1500);
    SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(record));
}

TEST_F(MovieWindows, MinimisingStopsThePlayingMovieAndRestoringDoesNotRestartIt) {
    Start();
    HWND window = OpenWindow("walk");
    Movie movie = NewMovie(newMovieActive);
    Record(window)->movie = movie;
    StartMovie(movie);
    // Without a running movie the zero rate after minimising would prove nothing.
    ASSERT_NE(GetMovieRate(movie), 0);
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(GetMovieRate(movie), 0);
    ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(GetMovieRate(movie), 0);
}

// The arrow, unless the movie's own controller keeps the cursor.
TEST_F(MovieWindows, MouseMovesSetTheArrowUnlessTheControllerIsSpecial) {
    Start();
    HWND window = OpenWindow("walk");
    // Starting from no cursor, an arrow can only come from the mouse move.
    SetCursor(nullptr);
    SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    SetCursor(nullptr);
    Record(window)->hasSpecialController = 1;
    SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    // Still no cursor, so the message left it alone and did not set the arrow.
    EXPECT_EQ(GetCursor(), nullptr);
}

}  // namespace
