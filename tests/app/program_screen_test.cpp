// kazmo-clip-converter on an X server: it starts, shows its frame with the
// menu bar, and quits on Ctrl+Q with exit code 0; a movie named on its
// command line shows with the controller's bar below it and plays on the
// space bar. The screenshots stay in the build tree (KAZMO_SCREENSHOT).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "support/run_process.h"

namespace {

using namespace std::chrono_literals;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry ReadGeometry(const std::string& shellOutput) {
    Geometry geometry;
    std::istringstream lines(shellOutput);
    for (std::string line; std::getline(lines, line);) {
        auto value = [&](const char* key) { return std::atoi(line.c_str() + std::strlen(key)); };
        if (line.rfind("X=", 0) == 0) geometry.x = value("X=");
        if (line.rfind("Y=", 0) == 0) geometry.y = value("Y=");
        if (line.rfind("WIDTH=", 0) == 0) geometry.width = value("WIDTH=");
        if (line.rfind("HEIGHT=", 0) == 0) geometry.height = value("HEIGHT=");
    }
    return geometry;
}

QImage Screenshot(const std::string& path) {
    const char* display = std::getenv("DISPLAY");
    ProcessResult grab =
        RunProcess("ffmpeg", {"-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-i",
                              display != nullptr ? display : ":0", "-frames:v", "1", path});
    EXPECT_EQ(grab.exitCode, 0) << grab.err;
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// Dark pixels (text) in the band of rows [top, bottom) of the window.
int DarkPixels(const QImage& screen, const Geometry& window, int top, int bottom) {
    int dark = 0;
    for (int y = window.y + top; y < window.y + bottom; ++y) {
        for (int x = window.x; x < window.x + window.width; ++x) {
            if (qGray(screen.pixel(x, y)) < 96) ++dark;
        }
    }
    return dark;
}

TEST(ProgramOnScreen, StartsShowsItsFrameWithTheMenuBarAndQuitsOnCtrlQ) {
    if (RunProcess("xdotool", {"version"}).exitCode != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    // On the X server, whatever the tests' own platform is; never left
    // running when a check fails.
    std::future<ProcessResult> program = std::async(std::launch::async, [] {
        return RunProcess("timeout",
                          {"60", "env", "QT_QPA_PLATFORM=xcb",
                           "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS, KAZMO_PROGRAM});
    });

    ProcessResult found = RunProcess(
        "timeout",
        {"30", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kazmo Clip Converter$"});
    ASSERT_EQ(found.exitCode, 0) << "no frame window came up: " << found.err;
    const std::string window = found.out.substr(0, found.out.find('\n'));
    const Geometry frame =
        ReadGeometry(RunProcess("xdotool", {"getwindowgeometry", "--shell", window}).out);
    ASSERT_GT(frame.width, 200);
    ASSERT_GT(frame.height, 100);

    // The menu bar's titles ("File", "Help") are painted at the frame's top;
    // the MDI client below holds no text. Painting may follow the mapping by
    // a moment: the screen is read until the titles show.
    const char* kept = std::getenv("KAZMO_SCREENSHOT");
    const std::string path = kept != nullptr ? kept : "program-screen-test.png";
    QImage screen;
    int menuText = 0;
    for (int attempt = 0; attempt < 50 && menuText == 0; ++attempt) {
        screen = Screenshot(path);
        ASSERT_FALSE(screen.isNull());
        menuText = DarkPixels(screen, frame, 0, 20);
        if (menuText == 0) std::this_thread::sleep_for(100ms);
    }
    EXPECT_GT(menuText, 20) << "no menu titles on " << path;
    EXPECT_EQ(DarkPixels(screen, frame, 40, frame.height - 10), 0)
        << "the empty MDI client shows something on " << path;

    ASSERT_EQ(RunProcess("xdotool", {"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(RunProcess("xdotool", {"key", "ctrl+q"}).exitCode, 0);
    ASSERT_EQ(program.wait_for(30s), std::future_status::ready) << "Ctrl+Q did not end the program";
    const ProcessResult ended = program.get();
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
}

// Strongly coloured pixels: the test pattern's bars, never the program's
// grey frame, white bar or black icons.
bool Saturated(QRgb pixel) {
    return QColor(pixel).saturation() > 160 && QColor(pixel).value() > 100;
}

// The rows of the screen that hold the movie: the first and one past the
// last row with a run of coloured pixels.
std::pair<int, int> MovieRows(const QImage& screen) {
    int first = -1, last = -1;
    for (int y = 0; y < screen.height(); ++y) {
        int coloured = 0;
        for (int x = 0; x < screen.width(); ++x) coloured += Saturated(screen.pixel(x, y));
        if (coloured > 40) {
            if (first < 0) first = y;
            last = y;
        }
    }
    return {first, last + 1};
}

TEST(ProgramOnScreen, AMovieOnTheCommandLineShowsWithItsBarAndPlaysOnSpace) {
    if (RunProcess("xdotool", {"version"}).exitCode != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    const std::string movie =
        (std::filesystem::current_path() / "program-screen-movie.mov").string();
    ProcessResult made = RunProcess(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t",
                   "3", "-c:v", "mjpeg", "-q:v", "3", movie});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::future<ProcessResult> program = std::async(std::launch::async, [movie] {
        return RunProcess("timeout", {"60", "env", "QT_QPA_PLATFORM=xcb",
                                      "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS,
                                      KAZMO_PROGRAM, movie});
    });
    // Opening a file offers it to the export dialog first: cancelled.
    ProcessResult dialog = RunProcess(
        "timeout", {"30", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Export"});
    ASSERT_EQ(dialog.exitCode, 0) << "no export dialog came up: " << dialog.err;
    const std::string exportWindow = dialog.out.substr(0, dialog.out.find('\n'));
    ASSERT_EQ(RunProcess("xdotool", {"windowfocus", "--sync", exportWindow}).exitCode, 0);
    ASSERT_EQ(RunProcess("xdotool", {"key", "Escape"}).exitCode, 0);

    const char* kept = std::getenv("KAZMO_SCREENSHOT");
    const std::string base = kept != nullptr ? kept : "program-screen-test.png";
    const std::string shown = base + ".movie.png";
    QImage screen;
    std::pair<int, int> rows{-1, 0};
    for (int attempt = 0; attempt < 50 && rows.second - rows.first != 120; ++attempt) {
        std::this_thread::sleep_for(100ms);
        screen = Screenshot(shown);
        ASSERT_FALSE(screen.isNull());
        rows = MovieRows(screen);
    }
    ASSERT_EQ(rows.second - rows.first, 120) << "the movie's frame is not on " << shown;
    // Below the movie, its controller's bar: 16 rows of drawing without the
    // pattern's colours, then the window's frame.
    int barDark = 0;
    for (int y = rows.second; y < rows.second + 16; ++y)
        for (int x = 0; x < screen.width(); ++x) barDark += qGray(screen.pixel(x, y)) < 96;
    EXPECT_GT(barDark, 20) << "no controller bar under the movie on " << shown;

    ProcessResult found =
        RunProcess("xdotool", {"search", "--onlyvisible", "--name", "^Kazmo Clip Converter$"});
    ASSERT_EQ(found.exitCode, 0);
    const std::string frame = found.out.substr(0, found.out.find('\n'));
    ASSERT_EQ(RunProcess("xdotool", {"windowfocus", "--sync", frame}).exitCode, 0);
    ASSERT_EQ(RunProcess("xdotool", {"key", "space"}).exitCode, 0);
    const std::string playing = base + ".playing.png";
    bool changed = false;
    for (int attempt = 0; attempt < 30 && !changed; ++attempt) {
        std::this_thread::sleep_for(100ms);
        const QImage later = Screenshot(playing);
        changed = later.copy(0, rows.first, later.width(), 120) !=
                  screen.copy(0, rows.first, screen.width(), 120);
    }
    EXPECT_TRUE(changed) << "the frame did not change after space, on " << playing;

    ASSERT_EQ(RunProcess("xdotool", {"key", "ctrl+q"}).exitCode, 0);
    ASSERT_EQ(program.wait_for(30s), std::future_status::ready) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program.get().exitCode, 0);
}

}  // namespace
