// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <filesystem>
#include <future>
#include <string>

#include "support/run_process.h"
#include "support/wait.h"
#include "support/x_screen.h"

namespace {

using namespace std::chrono_literals;

int Count(const QImage& screen, const WindowGeometry& area, bool (*test)(QRgb)) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height && y < screen.height(); ++y)
        for (int x = area.x; x < area.x + area.width && x < screen.width(); ++x)
            count += test(screen.pixel(x, y));
    return count;
}

std::string shotBase() {
    const char* kept = std::getenv("KAZMO_SCREENSHOT");
    return kept != nullptr ? kept : "export-screen.png";
}

// The time an export of the test's movie may take on a loaded machine
// under a sanitizer: a fail-safe only.
constexpr std::chrono::minutes kExportLimit{5};

bool Coloured(QRgb p) { return QColor(p).saturation() > 100 && QColor(p).value() > 80; }
bool Dark(QRgb p) { return qGray(p) < 96; }

// A failed check leaves the program running: when this goes first, the
// program's connection to the X server is cut, which ends it.
struct EndsTheProgram {
    std::future<ProcessResult>& program;
    ~EndsTheProgram() {
        if (program.valid() && program.wait_for(0s) != std::future_status::ready)
            (void)Xdotool({"search", "--name", "^Kazmo Clip Converter$", "windowkill"});
    }
};

// The program's windows besides `frame`: its menus, each an X window.
std::vector<std::string> PopupsBesides(const std::string& frame) {
    std::vector<std::string> popups;
    for (const std::string& id : VisibleWindows("^kazmo-clip-converter$", true))
        if (id != frame) popups.push_back(id);
    return popups;
}

// File / Export: the destination typed, MPEG-4 chosen, confirmed.
void ExportFromTheMenu(const std::string& frame, const std::string& destination) {
    const WindowGeometry frameArea = GeometryOf(frame);
    ASSERT_TRUE(ClickAt(frameArea.x + 20, frameArea.y + 9));
    std::vector<std::string> popups;
    ASSERT_TRUE(WaitUntil([&] { return !(popups = PopupsBesides(frame)).empty(); }))
        << "the File menu did not open";
    // The second item of the menu under "File", in the menu font's rows:
    // the pointer goes there and waits until the menu shows it highlighted,
    // which it does once it follows the pointer; then the click.
    const WindowGeometry menu = GeometryOf(popups.front());
    const int itemX = frameArea.x + 50, itemY = frameArea.y + 51;
    ASSERT_LT(itemY, menu.y + menu.height) << "the menu is shorter than two items";
    const std::string shot = shotBase() + ".menu.png";
    const QRect item(menu.x, itemY - 4, menu.width, 8);
    const ScreenWait painted =
        WaitForScreen(shot, [&](const QImage& screen) { return Count(screen, menu, Dark) > 20; });
    ASSERT_TRUE(painted.shown) << "the menu shows no items on " << shot;
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(itemX), std::to_string(itemY)}));
    ASSERT_TRUE(WaitForScreen(shot,
                              [&](const QImage& screen) {
                                  return screen.copy(item) != painted.screen.copy(item);
                              })
                    .shown)
        << "the menu's item is not highlighted under the pointer, on " << shot;
    ASSERT_TRUE(Xdotool({"click", "1"}));
    const std::string dialog = WaitForWindow("^Export$");
    ASSERT_FALSE(dialog.empty()) << "no export dialog from the menu";
    ASSERT_TRUE(KeysTo(dialog, {"ctrl+a"}));
    // The format's extension replaces the one typed.
    ASSERT_TRUE(
        TypeTo(dialog, std::filesystem::path(destination).replace_extension(".mov").string()));
    ASSERT_TRUE(KeysTo(dialog, {"alt+e", "Down", "Return"}));
}

TEST(ExportOnScreen, TheImportedClipExportsToMpeg4WithTheProgressWindowShowing) {
    if (!HaveXdotool()) {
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
        return RunProcess(
            "timeout", {"600", "env", "QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                        "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS, KAZMO_PROGRAM});
    });
    EndsTheProgram ender{program};
    const std::string frame = WaitForWindow("^Kazmo Clip Converter$");
    ASSERT_FALSE(frame.empty()) << "no frame window came up";

    // Ctrl+O: the movie through the real open dialog; the export it offers
    // first is cancelled.
    ASSERT_TRUE(KeysTo(frame, {"ctrl+o"}));
    const std::string open = WaitForWindow("^Open");
    ASSERT_FALSE(open.empty()) << "no open dialog";
    ASSERT_TRUE(TypeTo(open, movie));
    ASSERT_TRUE(KeysTo(open, {"Return"}));
    std::string offered = WaitForWindow("^Export$");
    ASSERT_FALSE(offered.empty()) << "no export dialog after the open";
    ASSERT_TRUE(KeysTo(offered, {"Escape"}));
    // The movie window is a child of the frame, not a window of the X
    // server: the export dialog going, then the movie's picture in the
    // frame, show that it was opened.
    ASSERT_TRUE(WaitForNoWindow("^Export$")) << "Escape did not close the export dialog";
    const std::string opened = std::string(shotBase()) + ".opened.png";
    const WindowGeometry frameArea = GeometryOf(frame);
    ASSERT_TRUE(
        WaitForScreen(
            opened, [&](const QImage& screen) { return Count(screen, frameArea, Coloured) > 1000; })
            .shown)
        << "the movie does not show in the frame, on " << opened;

    ExportFromTheMenu(frame, exported);

    const std::string progress = WaitForWindow("^Progress$");
    ASSERT_FALSE(progress.empty()) << "no progress window during the export";
    const WindowGeometry window = GeometryOf(progress);
    const std::string shot = shotBase();
    EXPECT_GT(window.width, 200);
    // The picture's sky and hills, the progress control and the words, once
    // the window has painted them.
    int coloured = 0, dark = 0;
    (void)WaitForScreen(shot, [&](const QImage& screen) {
        coloured = Count(screen, window, Coloured);
        dark = Count(screen, window, Dark);
        return coloured > 200 && dark > 100;
    });
    EXPECT_GT(coloured, 200) << "no picture or bar in the progress window on " << shot;
    EXPECT_GT(dark, 100) << "no words in the progress window on " << shot;

    // The window goes with the export; the file is a whole MPEG-4 movie.
    EXPECT_TRUE(WaitForNoWindow("^Progress$", kExportLimit)) << "the export did not end";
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
    ASSERT_FALSE(WaitForWindow("^Progress$").empty()) << "no progress window the second time";
    ASSERT_TRUE(Keys({"Escape"}));
    EXPECT_TRUE(WaitForNoWindow("^Progress$", kExportLimit)) << "the export did not end";
    EXPECT_FALSE(std::filesystem::exists(stopped)) << "Escape did not stop the export";

    // And once more, stopped with a real click on Stop (item 1 of dialog
    // 1000, its box 232..304 across and 94..116 down the window).
    ExportFromTheMenu(frame, stopped);
    const std::string clicked = WaitForWindow("^Progress$");
    ASSERT_FALSE(clicked.empty()) << "no progress window the third time";
    const WindowGeometry stopWindow = GeometryOf(clicked);
    // The button is there once the window has painted its words.
    const WindowGeometry stopBox{stopWindow.x + 232, stopWindow.y + 94, 72, 22};
    ASSERT_TRUE(
        WaitForScreen(shotBase() + ".stop.png",
                      [&](const QImage& screen) { return Count(screen, stopBox, Dark) > 10; })
            .shown)
        << "no Stop button drawn";
    ASSERT_TRUE(ClickAt(stopWindow.x + 268, stopWindow.y + 105));
    EXPECT_TRUE(WaitForNoWindow("^Progress$", kExportLimit)) << "the export did not end";
    EXPECT_FALSE(std::filesystem::exists(stopped)) << "a click on Stop did not stop the export";

    ASSERT_TRUE(KeysTo(frame, {"ctrl+q"}));
    ASSERT_EQ(program.wait_for(60s), std::future_status::ready) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program.get().exitCode, 0);
    std::filesystem::remove(movie);
    std::filesystem::remove(exported);
}

}  // namespace
