// The Export command on an X server, through the real dialogs: the sample
// clip, converted into a movie, is opened with the open dialog, exported to
// MPEG-4 from the File menu, and the progress window shows while it runs;
// two more exports are stopped, with Escape and with a click on Stop.
// The screenshots stay in the build tree (KAZMO_SCREENSHOT).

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

Geometry GeometryOf(const std::string& window) {
    const ProcessResult shell = RunProcess("xdotool", {"getwindowgeometry", "--shell", window});
    Geometry geometry;
    std::istringstream lines(shell.out);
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

// The first visible window whose name matches, waiting up to `seconds`.
std::string WaitForWindow(const std::string& name, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        const ProcessResult found =
            RunProcess("xdotool", {"search", "--onlyvisible", "--name", name});
        if (found.exitCode == 0 && !found.out.empty())
            return found.out.substr(0, found.out.find('\n'));
        std::this_thread::sleep_for(20ms);
    }
    return {};
}

bool Keys(const std::string& window, const std::vector<std::string>& keys) {
    if (RunProcess("xdotool", {"windowfocus", "--sync", window}).exitCode != 0) return false;
    std::vector<std::string> arguments = {"key", "--delay", "60"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return RunProcess("xdotool", arguments).exitCode == 0;
}

bool Type(const std::string& window, const std::string& text) {
    if (RunProcess("xdotool", {"windowfocus", "--sync", window}).exitCode != 0) return false;
    return RunProcess("xdotool", {"type", "--delay", "5", text}).exitCode == 0;
}

int Count(const QImage& screen, const Geometry& area, bool (*test)(QRgb)) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height && y < screen.height(); ++y)
        for (int x = area.x; x < area.x + area.width && x < screen.width(); ++x)
            count += test(screen.pixel(x, y));
    return count;
}

// File / Export: the destination typed, MPEG-4 chosen, confirmed.
void ExportFromTheMenu(const std::string& frame, const std::string& destination) {
    const Geometry frameArea = GeometryOf(frame);
    ASSERT_EQ(RunProcess("xdotool", {"mousemove", "--sync", std::to_string(frameArea.x + 20),
                                     std::to_string(frameArea.y + 9), "click", "1"})
                  .exitCode,
              0);
    std::this_thread::sleep_for(300ms);
    // The second item of the menu under "File", in the menu font's rows.
    ASSERT_EQ(RunProcess("xdotool", {"mousemove", "--sync", std::to_string(frameArea.x + 50),
                                     std::to_string(frameArea.y + 51), "click", "1"})
                  .exitCode,
              0);
    const std::string dialog = WaitForWindow("^Export$", 20);
    ASSERT_FALSE(dialog.empty()) << "no export dialog from the menu";
    ASSERT_TRUE(Keys(dialog, {"ctrl+a"}));
    // The format's extension replaces the one typed.
    ASSERT_TRUE(
        Type(dialog, std::filesystem::path(destination).replace_extension(".mov").string()));
    ASSERT_TRUE(Keys(dialog, {"alt+e", "Down", "Return"}));
}

std::string shotBase() {
    const char* kept = std::getenv("KAZMO_SCREENSHOT");
    return kept != nullptr ? kept : "export-screen.png";
}

TEST(ExportOnScreen, TheImportedClipExportsToMpeg4WithTheProgressWindowShowing) {
    if (RunProcess("xdotool", {"version"}).exitCode != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    const std::filesystem::path here = std::filesystem::current_path();
    const std::string clip = (here / "export-screen-walk.kvd").string();
    const std::string movie = (here / "export-screen-walk.mov").string();
    const std::string exported = (here / "export-screen-walk.mp4").string();
    std::filesystem::remove(exported);
    ProcessResult made =
        RunProcess(KAZMO_MAKE_TEST_CLIP,
                   {"--width", "320", "--height", "240", "--frames", "450", "--rate", "15", clip});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    made = RunProcess(KAZMO_KVDCONVERT, {"-f", "-o", movie, clip});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::filesystem::remove(clip);

    std::future<ProcessResult> program = std::async(std::launch::async, [] {
        return RunProcess("timeout",
                          {"60", "env", "QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                           "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS, KAZMO_PROGRAM});
    });
    const std::string frame = WaitForWindow("^Kazmo Clip Converter$", 30);
    ASSERT_FALSE(frame.empty()) << "no frame window came up";

    // Ctrl+O: the movie through the real open dialog; the export it offers
    // first is cancelled.
    ASSERT_TRUE(Keys(frame, {"ctrl+o"}));
    const std::string open = WaitForWindow("^Open", 20);
    ASSERT_FALSE(open.empty()) << "no open dialog";
    ASSERT_TRUE(Type(open, movie));
    ASSERT_TRUE(Keys(open, {"Return"}));
    std::string offered = WaitForWindow("^Export$", 20);
    ASSERT_FALSE(offered.empty()) << "no export dialog after the open";
    ASSERT_TRUE(Keys(offered, {"Escape"}));
    // The movie window is a child of the frame, not a window of the X
    // server: the export dialog going is what shows it was opened.
    for (int wait = 0; wait < 100 && !WaitForWindow("^Export$", 0.05).empty(); ++wait) {
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(500ms);
    const std::string opened = std::string(shotBase()) + ".opened.png";
    ASSERT_FALSE(Screenshot(opened).isNull());

    ExportFromTheMenu(frame, exported);

    const std::string progress = WaitForWindow("^Progress$", 20);
    ASSERT_FALSE(progress.empty()) << "no progress window during the export";
    const Geometry window = GeometryOf(progress);
    const std::string shot = shotBase();
    const QImage screen = Screenshot(shot);
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(window.width, 200);
    // The picture's sky and hills, the progress control and the words.
    const int coloured = Count(screen, window, [](QRgb p) {
        return QColor(p).saturation() > 100 && QColor(p).value() > 80;
    });
    const int dark = Count(screen, window, [](QRgb p) { return qGray(p) < 96; });
    EXPECT_GT(coloured, 200) << "no picture or bar in the progress window on " << shot;
    EXPECT_GT(dark, 100) << "no words in the progress window on " << shot;

    // The window goes with the export; the file is a whole MPEG-4 movie.
    for (int wait = 0; wait < 600 && !WaitForWindow("^Progress$", 0.05).empty(); ++wait) {
        std::this_thread::sleep_for(50ms);
    }
    const ProcessResult probe = RunProcess(
        "ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                    "stream=codec_name,nb_read_frames,width", "-of", "default=nw=1", exported});
    EXPECT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_NE(probe.out.find("codec_name=h264"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("nb_read_frames=450"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("width=320"), std::string::npos) << probe.out;

    // Again into another file, stopped with Escape while the window shows:
    // nothing is left there.
    const std::string stopped = (here / "export-screen-stopped.mp4").string();
    std::filesystem::remove(stopped);
    ExportFromTheMenu(frame, stopped);
    ASSERT_FALSE(WaitForWindow("^Progress$", 20).empty()) << "no progress window the second time";
    ASSERT_EQ(RunProcess("xdotool", {"key", "Escape"}).exitCode, 0);
    for (int wait = 0; wait < 600 && !WaitForWindow("^Progress$", 0.05).empty(); ++wait) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(std::filesystem::exists(stopped)) << "Escape did not stop the export";

    // And once more, stopped with a real click on Stop (item 1 of dialog
    // 1000, its box 232..304 across and 94..116 down the window).
    ExportFromTheMenu(frame, stopped);
    const std::string clicked = WaitForWindow("^Progress$", 20);
    ASSERT_FALSE(clicked.empty()) << "no progress window the third time";
    const Geometry stopWindow = GeometryOf(clicked);
    ASSERT_EQ(RunProcess("xdotool", {"mousemove", std::to_string(stopWindow.x + 268),
                                     std::to_string(stopWindow.y + 105), "click", "1"})
                  .exitCode,
              0);
    for (int wait = 0; wait < 600 && !WaitForWindow("^Progress$", 0.05).empty(); ++wait) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(std::filesystem::exists(stopped)) << "a click on Stop did not stop the export";

    ASSERT_TRUE(Keys(frame, {"ctrl+q"}));
    ASSERT_EQ(program.wait_for(30s), std::future_status::ready) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program.get().exitCode, 0);
    std::filesystem::remove(movie);
    std::filesystem::remove(exported);
}

}  // namespace
