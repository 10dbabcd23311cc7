// kazmo-clip-converter on an X server: it starts, shows its frame with the
// menu bar, and quits on Ctrl+Q with exit code 0; a movie named on its
// command line shows with the controller's bar below it and plays on the
// space bar; the sample clip, imported through the File menu and the real
// open dialog, shows its first frame, plays, and saves through the real
// save dialog into a movie that ffprobe reads. The screenshots stay in the
// build tree (KAZMO_SCREENSHOT).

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
#include "support/scratch_folder.h"
#include "test_clip.h"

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

// The first top-level window whose name matches `pattern`, waited for;
// empty when none shows within the time.
std::string WaitForWindow(const std::string& pattern) {
    ProcessResult found = RunProcess(
        "timeout", {"30", "xdotool", "search", "--sync", "--onlyvisible", "--name", pattern});
    if (found.exitCode != 0) return {};
    return found.out.substr(0, found.out.find('\n'));
}

bool Xdotool(const std::vector<std::string>& arguments) {
    return RunProcess("xdotool", arguments).exitCode == 0;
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

// The pixel of a clip frame on the screen: each 5-6-5 channel widened by
// shifting left, as the frame bitmaps hold it.
QRgb ClipColour(const TestClipSpec& spec, int x, int y, int frame) {
    const std::uint16_t pixel = TestClipPixel(spec, x, y, frame);
    return qRgb((pixel >> 11 & 31) << 3, (pixel >> 5 & 63) << 2, (pixel & 31) << 3);
}

// Where `frame` of the clip shows exactly on the screen; (-1, -1) when it
// does not.
QPoint FindClipFrame(const QImage& screen, const TestClipSpec& spec, int frame) {
    const int w = spec.width, h = spec.height;
    const QRgb corner = ClipColour(spec, 0, 0, frame);
    for (int y = 0; y + h <= screen.height(); ++y) {
        for (int x = 0; x + w <= screen.width(); ++x) {
            if (screen.pixel(x, y) != corner) continue;
            bool same = true;
            for (int v = 0; v < h && same; v += 3)
                for (int u = (v * 7) % 5; u < w && same; u += 5)
                    same = screen.pixel(x + u, y + v) == ClipColour(spec, u, v, frame);
            if (same && screen.pixel(x + w - 1, y + h - 1) == ClipColour(spec, w - 1, h - 1, frame))
                return {x, y};
        }
    }
    return {-1, -1};
}

TEST(ProgramOnScreen, ImportsTheSampleClipPlaysItAndSavesIt) {
    if (RunProcess("xdotool", {"version"}).exitCode != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    // The sample clip: 150 frames of 160 x 120 at 15 frames per second.
    const TestClipSpec sample{160, 120, 150, 15.0, 0, 0};
    const std::string clip = KAZMO_SAMPLE_CLIP;
    ASSERT_TRUE(std::filesystem::is_regular_file(clip)) << clip;
    ScratchFolder folder;
    const std::string saved = (folder / "walk.mov").string();

    std::future<ProcessResult> program = std::async(std::launch::async, [] {
        return RunProcess("timeout",
                          {"90", "env", "QT_QPA_PLATFORM=xcb",
                           "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS, KAZMO_PROGRAM});
    });
    // A failed check leaves the program with a dialog up: its connection to
    // the X server is cut, which ends it, instead of waiting for the timeout.
    struct EndsTheProgram {
        std::future<ProcessResult>& program;
        ~EndsTheProgram() {
            if (program.valid() && program.wait_for(0s) != std::future_status::ready)
                RunProcess("xdotool", {"search", "--name", "^Kazmo Clip Converter$", "windowkill"});
        }
    } ender{program};
    const std::string frame = WaitForWindow("^Kazmo Clip Converter$");
    ASSERT_FALSE(frame.empty()) << "no frame window came up";
    const Geometry at =
        ReadGeometry(RunProcess("xdotool", {"getwindowgeometry", "--shell", frame}).out);

    // File, then its first item, Import, from the menu bar at the frame's top.
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", frame}));
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(at.x + 16),
                         std::to_string(at.y + 10), "click", "1"}));
    // The menu is a window of the program's own beside the frame.
    bool menuOpen = false;
    for (int attempt = 0; attempt < 100 && !menuOpen; ++attempt) {
        std::this_thread::sleep_for(100ms);
        std::istringstream windows(RunProcess("xdotool", {"search", "--onlyvisible", "--classname",
                                                          "^kazmo-clip-converter$"})
                                       .out);
        for (std::string id; std::getline(windows, id);) menuOpen |= !id.empty() && id != frame;
    }
    ASSERT_TRUE(menuOpen) << "the File menu did not open";
    ASSERT_TRUE(Xdotool({"key", "Down", "Return"}));

    // The real open dialog: the clip's path typed into its name box.
    const std::string open = WaitForWindow("^Open$");
    ASSERT_FALSE(open.empty()) << "no open dialog came up";
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", open}));
    ASSERT_TRUE(Xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(Xdotool({"type", "--delay", "10", clip}));
    // The preview follows the name box: the clip's first frame shows in the
    // dialog, the only coloured thing on the screen before the movie opens.
    const char* kept = std::getenv("KAZMO_SCREENSHOT");
    const std::string base = kept != nullptr ? kept : "program-screen-test.png";
    const std::string previewed = base + ".open.png";
    int coloured = 0;
    for (int attempt = 0; attempt < 30 && coloured < 2000; ++attempt) {
        std::this_thread::sleep_for(100ms);
        const QImage dialog = Screenshot(previewed);
        ASSERT_FALSE(dialog.isNull());
        coloured = 0;
        for (int y = 0; y < dialog.height(); ++y)
            for (int x = 0; x < dialog.width(); ++x) coloured += Saturated(dialog.pixel(x, y));
    }
    EXPECT_GE(coloured, 2000) << "no preview of the clip on " << previewed;
    ASSERT_TRUE(Xdotool({"key", "Return"}));

    // The movie window: the clip's first frame exactly, the controller's
    // bar of 16 rows below it.
    const std::string shown = base + ".import.png";
    QImage screen;
    QPoint movie{-1, -1};
    for (int attempt = 0; attempt < 100 && movie.x() < 0; ++attempt) {
        std::this_thread::sleep_for(100ms);
        screen = Screenshot(shown);
        ASSERT_FALSE(screen.isNull());
        movie = FindClipFrame(screen, sample, 0);
    }
    ASSERT_GE(movie.x(), 0) << "the clip's first frame is not on " << shown;
    const int barTop = movie.y() + sample.height;
    ASSERT_LE(barTop + 16, screen.height());
    int barDark = 0;
    for (int y = barTop; y < barTop + 16; ++y)
        for (int x = movie.x(); x < movie.x() + sample.width; ++x)
            barDark += qGray(screen.pixel(x, y)) < 96;
    EXPECT_GT(barDark, 20) << "no controller bar under the movie on " << shown;
    // The bar ends there: the row below is the window's frame.
    EXPECT_NE(screen.copy(movie.x(), barTop + 16, sample.width, 1),
              screen.copy(movie.x(), barTop, sample.width, 1));

    // Space plays: the frame changes, then space again stops it.
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", frame}));
    ASSERT_TRUE(Xdotool({"key", "space"}));
    const std::string playing = base + ".import-playing.png";
    const QRect area(movie, QSize(sample.width, sample.height));
    bool changed = false;
    for (int attempt = 0; attempt < 30 && !changed; ++attempt) {
        std::this_thread::sleep_for(100ms);
        changed = Screenshot(playing).copy(area) != screen.copy(area);
    }
    EXPECT_TRUE(changed) << "the frame did not change after space, on " << playing;
    ASSERT_TRUE(Xdotool({"key", "space"}));

    // Ctrl+S on the new movie asks for a file in the real save dialog.
    ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
    const std::string save = WaitForWindow("^Save Movie as:$");
    ASSERT_FALSE(save.empty()) << "no save dialog came up";
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", save}));
    ASSERT_TRUE(Xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(Xdotool({"type", "--delay", "10", saved}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    // The movie is written beside the name and renamed to it when whole.
    for (int attempt = 0; attempt < 100 && !std::filesystem::exists(saved); ++attempt)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(std::filesystem::exists(saved)) << "nothing was saved";
    Screenshot(base + ".saved.png");
    const ProcessResult probe =
        RunProcess("ffprobe", {"-v", "error", "-select_streams", "v", "-count_frames",
                               "-show_entries", "stream=width,height,nb_read_frames,r_frame_rate",
                               "-of", "default=noprint_wrappers=1", saved});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_NE(probe.out.find("width=160\n"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("height=120\n"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("r_frame_rate=15/1\n"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("nb_read_frames=150\n"), std::string::npos) << probe.out;

    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", frame}));
    ASSERT_TRUE(Xdotool({"key", "ctrl+q"}));
    ASSERT_EQ(program.wait_for(30s), std::future_status::ready) << "Ctrl+Q did not end the program";
    const ProcessResult ended = program.get();
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
}

}  // namespace
