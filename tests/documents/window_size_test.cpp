// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The size of a movie window as a person first sees it: a new movie's, a
// small movie's and a large one's, with the title above and the bar below.

#include <filesystem>
#include <string>

#include "document_fixture.h"
#include "documents/save_document.h"
#include "documents/window_sizing.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/movie/movies.h"
#include "shell/command_numbers.h"
#include "shell/movie_window.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "support/run_process.h"
#include "win/input.h"

namespace {

class WindowSizeTest : public DocumentTest {
  protected:
    std::filesystem::path MovieOfSize(int width, int height) {
        const auto path =
            folder / ("movie-" + std::to_string(width) + "x" + std::to_string(height) + ".mov");
        const ProcessResult made = RunProcess(
            "ffmpeg",
            {"-v", "error", "-f", "lavfi", "-i",
             "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=10",
             "-frames:v", "5", "-c:v", "mjpeg", "-pix_fmt", "yuvj420p", path.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return path;
    }

    static RECT Client(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        return client;
    }

    // The width a movie window is made with before anything is put in it.
    int DefaultWidth() {
        HWND probe = CreateMovieWindow();
        const int width = WindowWidth(probe);
        SendMessageA(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(probe), 0);
        return width;
    }
};

TEST_F(WindowSizeTest, NewGivesAWindowAsWideAsADefaultMovieWindowWithItsBar) {
    Start();
    const int defaultWidth = DefaultWidth();
    ASSERT_GE(defaultWidth, kNarrowestMovieContent);
    Press('N', kControl);
    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), "untitled.mov");
    const RECT client = Client(window);
    EXPECT_EQ(client.right, defaultWidth);
    EXPECT_EQ(client.bottom, 16) << "the bar alone";
    Rect bounds{};
    ASSERT_EQ(MCGetControllerBoundsRect(ControllerOfWindow(window), &bounds), noErr);
    EXPECT_EQ(bounds.right - bounds.left, client.right) << "the bar spans the window";

    // A second New is as wide: its width does not come from the first's.
    Press('N', kControl);
    HWND second = ActiveMovieWindow();
    ASSERT_NE(second, window);
    EXPECT_EQ(Client(second).right, defaultWidth);
}

struct SizeCase {
    const char* name;
    int width;
    int height;
    int contentWidth;  // of the window's client area
};

class SmallMovies : public WindowSizeTest, public ::testing::WithParamInterface<SizeCase> {};

// A small movie is shown at its size at the top left; its bar, and the
// window, are never narrower than a usable bar under a readable title.
TEST_P(SmallMovies, KeepTheirSizeInAWindowWideEnoughForTheBarAndTitle) {
    const SizeCase& row = GetParam();
    Start();
    HWND window = OpenFile(MovieOfSize(row.width, row.height));
    ASSERT_NE(window, nullptr);
    const RECT client = Client(window);
    EXPECT_EQ(client.right, row.contentWidth);
    EXPECT_EQ(client.bottom, row.height + 16);
    Rect box{};
    GetMovieBox(MovieOf(window), &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, row.width) << "the movie is not stretched";
    EXPECT_EQ(box.bottom, row.height);
    Rect bounds{};
    ASSERT_EQ(MCGetControllerBoundsRect(ControllerOfWindow(window), &bounds), noErr);
    EXPECT_EQ(bounds.right - bounds.left, row.contentWidth);
    EXPECT_EQ(bounds.bottom, row.height + 16);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_GE(outer.right - outer.left, GetSystemMetrics(SM_CXMIN)) << "the title shows";

    // Stepped, the movie keeps its size and the window its own.
    Press(VK_RIGHT);
    GetMovieBox(MovieOf(window), &box);
    EXPECT_EQ(box.right, row.width);
    EXPECT_EQ(Client(window).right, row.contentWidth);

    // Save As gives the window a new controller: its bar is as wide.
    prompter.ExpectSaveFile(SaveFileReply{true, (folder / "copy.mov").string(), false});
    ASSERT_EQ(SaveMovieDocumentAs(window), noErr);
    ASSERT_EQ(MCGetControllerBoundsRect(ControllerOfWindow(window), &bounds), noErr);
    EXPECT_EQ(bounds.right - bounds.left, row.contentWidth);
    EXPECT_EQ(Client(window).right, row.contentWidth);
    GetMovieBox(MovieOf(window), &box);
    EXPECT_EQ(box.right, row.width);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SmallMovies,
    ::testing::Values(SizeCase{"Tiny", 16, 16, kNarrowestMovieContent},
                      SizeCase{"Small", 64, 48, kNarrowestMovieContent},
                      SizeCase{"JustNarrower", 158, 32, kNarrowestMovieContent},
                      SizeCase{"AsWide", 160, 32, 160}, SizeCase{"Wider", 320, 240, 320}),
    [](const auto& info) { return std::string(info.param.name); });

// A cut that leaves a narrow movie empty and its undo give the movie its
// box back: the window fits it again and keeps the bar usable throughout.
TEST_F(WindowSizeTest, EditsOfASmallMovieKeepTheBarWide) {
    Start();
    HWND window = OpenFile(MovieOfSize(32, 24));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Client(window).right, kNarrowestMovieContent);
    Press('A', kControl);
    Press('X', kControl);
    EXPECT_EQ(Client(window).right, kNarrowestMovieContent);
    Press('Z', kControl);
    EXPECT_EQ(Client(window).right, kNarrowestMovieContent);
    EXPECT_EQ(Client(window).bottom, 24 + 16);
    Rect box{};
    GetMovieBox(MovieOf(window), &box);
    EXPECT_EQ(box.right, 32);
}

}  // namespace
