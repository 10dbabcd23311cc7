// kazmo-clip-converter on an X server: it starts, shows its frame with the
// menu bar, and quits on Ctrl+Q with exit code 0. The screenshot stays in
// the build tree (KAZMO_SCREENSHOT).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <chrono>
#include <cstdlib>
#include <cstring>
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

}  // namespace
