// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kazmo-clip-converter on an X server: it starts, shows its frame with the
// menu bar, and quits on Ctrl+Q with exit code 0; a movie named on its
// command line shows with the controller's bar below it and plays on the
// space bar; the sample clip, imported through the File menu and the real
// open dialog, shows its first frame, plays, and saves through the real
// save dialog into a movie that ffprobe reads; a movie with sound plays it
// into SDL's disk driver as ffmpeg decodes it, its picture moving with it.
// The screenshots stay in the build tree (KAZMO_SCREENSHOT).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "documents/movie_pictures.h"
#include "quicktime/sound/played_sound.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/wait.h"
#include "support/x_screen.h"
#include "test_clip.h"

namespace {

using namespace std::chrono_literals;

// A failed check leaves the program running, a dialog up or a movie
// playing: when this goes first, the program's connection to the X server
// is cut, which ends it, instead of waiting for the timeout.
struct EndsTheProgram {
    std::future<ProcessResult>& program;
    ~EndsTheProgram() {
        if (program.valid() && program.wait_for(0s) != std::future_status::ready)
            (void)Xdotool({"search", "--name", "^Kazmo Clip Converter$", "windowkill"});
    }
};

// Dark pixels (text) in the band of rows [top, bottom) of the window.
int DarkPixels(const QImage& screen, const WindowGeometry& window, int top, int bottom) {
    int dark = 0;
    for (int y = window.y + top; y < window.y + bottom; ++y) {
        for (int x = window.x; x < window.x + window.width; ++x) {
            if (qGray(screen.pixel(x, y)) < 96) ++dark;
        }
    }
    return dark;
}

TEST(ProgramOnScreen, StartsShowsItsFrameWithTheMenuBarAndQuitsOnCtrlQ) {
    if (!HaveXdotool()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    // On the X server, whatever the tests' own platform is; never left
    // running when a check fails.
    std::future<ProcessResult> program = std::async(std::launch::async, [] {
        return RunProcess("timeout",
                          {"120", "env", "QT_QPA_PLATFORM=xcb",
                           "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS, KAZMO_PROGRAM});
    });
    EndsTheProgram ender{program};

    const std::string window = WaitForWindow("^Kazmo Clip Converter$");
    ASSERT_FALSE(window.empty()) << "no frame window came up";
    const WindowGeometry frame = GeometryOf(window);
    ASSERT_GT(frame.width, 200);
    ASSERT_GT(frame.height, 100);

    // The menu bar's titles ("File", "Help") are painted at the frame's top;
    // the MDI client below holds no text. Painting follows the mapping: the
    // screen is read until the titles show.
    const std::string path = ScreenshotPath("program-screen-test.png");
    const ScreenWait titles = WaitForScreen(
        path, [&](const QImage& screen) { return DarkPixels(screen, frame, 0, 20) > 20; });
    EXPECT_TRUE(titles.shown) << "no menu titles on " << path << " ("
                              << DarkPixels(titles.screen, frame, 0, 20) << " dark pixels)";
    EXPECT_EQ(DarkPixels(titles.screen, frame, 40, frame.height - 10), 0)
        << "the empty MDI client shows something on " << path;

    ASSERT_TRUE(KeysTo(window, {"ctrl+q"}));
    ASSERT_EQ(program.wait_for(60s), std::future_status::ready) << "Ctrl+Q did not end the program";
    const ProcessResult ended = program.get();
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
}

// Strongly coloured pixels: the test pattern's bars, never the program's
// grey frame, white bar or black icons.
bool Saturated(QRgb pixel) {
    return QColor(pixel).saturation() > 160 && QColor(pixel).value() > 100;
}

// The rows of the screen that hold the movie: the first and one past the
// last row with a run of coloured pixels of several hues (the pattern's
// bars; an active caption is coloured too, but in one hue).
std::pair<int, int> MovieRows(const QImage& screen) {
    int first = -1, last = -1;
    for (int y = 0; y < screen.height(); ++y) {
        int coloured = 0;
        std::set<int> hues;
        for (int x = 0; x < screen.width(); ++x) {
            if (!Saturated(screen.pixel(x, y))) continue;
            ++coloured;
            hues.insert(QColor(screen.pixel(x, y)).hue() / 60);
        }
        if (coloured > 40 && hues.size() >= 3) {
            if (first < 0) first = y;
            last = y;
        }
    }
    return {first, last + 1};
}

TEST(ProgramOnScreen, AMovieOnTheCommandLineShowsWithItsBarAndPlaysOnSpace) {
    if (!HaveXdotool()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    const std::string movie =
        (std::filesystem::current_path() / "program-screen-movie.mov").string();
    ProcessResult made = RunProcess(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t",
                   "3", "-c:v", "mjpeg", "-q:v", "3", movie});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::future<ProcessResult> program = std::async(std::launch::async, [movie] {
        return RunProcess("timeout", {"120", "env", "QT_QPA_PLATFORM=xcb",
                                      "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS,
                                      KAZMO_PROGRAM, movie});
    });
    EndsTheProgram ender{program};
    // Opening a file offers it to the export dialog first: cancelled.
    const std::string exportWindow = WaitForWindow("^Export");
    ASSERT_FALSE(exportWindow.empty()) << "no export dialog came up";
    ASSERT_TRUE(KeysTo(exportWindow, {"Escape"}));
    ASSERT_TRUE(WaitForNoWindow("^Export")) << "Escape did not close the export dialog";

    const std::string base = ScreenshotPath("program-screen-test.png");
    const std::string shown = base + ".movie.png";
    std::pair<int, int> rows{-1, 0};
    const ScreenWait movieShown = WaitForScreen(shown, [&](const QImage& screen) {
        rows = MovieRows(screen);
        return rows.second - rows.first == 120;
    });
    const QImage screen = movieShown.screen;
    ASSERT_EQ(rows.second - rows.first, 120) << "the movie's frame is not on " << shown;
    // Below the movie, its controller's bar: 16 rows of drawing without the
    // pattern's colours, then the window's frame.
    int barDark = 0;
    for (int y = rows.second; y < rows.second + 16; ++y)
        for (int x = 0; x < screen.width(); ++x) barDark += qGray(screen.pixel(x, y)) < 96;
    EXPECT_GT(barDark, 20) << "no controller bar under the movie on " << shown;

    const std::string frame = WaitForWindow("^Kazmo Clip Converter$");
    ASSERT_FALSE(frame.empty());
    ASSERT_TRUE(KeysTo(frame, {"space"}));
    const std::string playing = base + ".playing.png";
    const bool changed = WaitForScreen(playing, [&](const QImage& later) {
                             return later.copy(0, rows.first, later.width(), 120) !=
                                    screen.copy(0, rows.first, screen.width(), 120);
                         }).shown;
    EXPECT_TRUE(changed) << "the frame did not change after space, on " << playing;

    ASSERT_TRUE(Keys({"ctrl+q"}));
    ASSERT_EQ(program.wait_for(60s), std::future_status::ready) << "Ctrl+Q did not end the program";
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

// The program's windows besides `known`: its popups (a menu, a list of
// completions), each an X window of its own.
std::vector<std::string> PopupsBesides(const std::vector<std::string>& known) {
    std::vector<std::string> popups;
    for (const std::string& id : VisibleWindows("^kazmo-clip-converter$", true))
        if (std::find(known.begin(), known.end(), id) == known.end()) popups.push_back(id);
    return popups;
}

// Waits until the program shows no popup besides `known`.
bool NoPopupBesides(const std::vector<std::string>& known) {
    return WaitUntil([&] { return PopupsBesides(known).empty(); }, kWaitLimit, 20ms);
}

// The first line of text in `area` of the screen: its rows [first, last);
// (-1, -1) when the area shows no text.
std::pair<int, int> FirstTextLine(const QImage& screen, const WindowGeometry& area) {
    int first = -1;
    for (int y = 0; y < area.height; ++y) {
        const bool text = DarkPixels(screen, {area.x, area.y + y, area.width, 1}, 0, 1) > 0;
        if (text && first < 0) first = area.y + y;
        if (!text && first >= 0) return {first, area.y + y};
    }
    return {-1, -1};
}

// With a menu of the program just opened from `frame`'s menu bar, its first
// item chosen with the mouse: once the menu shows its items, the pointer
// goes onto the first and waits there until the menu shows it highlighted,
// which it does only once it follows the pointer; then the click.
void ChooseFirstMenuItem(const std::string& frame, const std::string& shot) {
    std::vector<std::string> popups;
    ASSERT_TRUE(
        WaitUntil([&] { return !(popups = PopupsBesides({frame})).empty(); }, kWaitLimit, 20ms))
        << "the menu did not open";
    const WindowGeometry menu = GeometryOf(popups.front());
    std::pair<int, int> line{-1, -1};
    const ScreenWait items = WaitForScreen(shot, [&](const QImage& screen) {
        line = FirstTextLine(screen, menu);
        return line.first >= 0;
    });
    ASSERT_TRUE(items.shown) << "the menu shows no items on " << shot;
    const QRect item(menu.x, line.first, menu.width, line.second - line.first);
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(menu.x + menu.width / 2),
                         std::to_string((line.first + line.second) / 2)}));
    const bool highlighted = WaitForScreen(shot, [&](const QImage& screen) {
                                 return screen.copy(item) != items.screen.copy(item);
                             }).shown;
    ASSERT_TRUE(highlighted) << "the menu's first item is not highlighted under the pointer, on "
                             << shot;
    ASSERT_TRUE(Xdotool({"click", "1"}));
}

TEST(ProgramOnScreen, ImportsTheSampleClipPlaysItAndSavesIt) {
    if (!HaveXdotool()) {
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
                          {"180", "env", "QT_QPA_PLATFORM=xcb",
                           "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS, KAZMO_PROGRAM});
    });
    EndsTheProgram ender{program};
    const std::string frame = WaitForWindow("^Kazmo Clip Converter$");
    ASSERT_FALSE(frame.empty()) << "no frame window came up";
    const WindowGeometry at = GeometryOf(frame);
    const std::string base = ScreenshotPath("program-screen-test.png");

    // File, then its first item, Import, from the menu bar at the frame's top.
    ASSERT_TRUE(FocusWindow(frame));
    ASSERT_TRUE(ClickAt(at.x + 16, at.y + 10));
    ChooseFirstMenuItem(frame, base + ".menu.png");
    if (HasFatalFailure()) return;

    // The real open dialog: the clip's path typed into its name box.
    const std::string open = WaitForWindow("^Open$");
    ASSERT_FALSE(open.empty()) << "no open dialog came up";
    ASSERT_TRUE(KeysTo(open, {"ctrl+a"}));
    ASSERT_TRUE(TypeTo(open, clip));
    // The preview follows the name box: the clip's first frame shows in the
    // dialog, the only coloured thing on the screen before the movie opens.
    const std::string previewed = base + ".open.png";
    int coloured = 0;
    (void)WaitForScreen(previewed, [&](const QImage& dialog) {
        coloured = 0;
        for (int y = 0; y < dialog.height(); ++y)
            for (int x = 0; x < dialog.width(); ++x) coloured += Saturated(dialog.pixel(x, y));
        return coloured >= 2000;
    });
    EXPECT_GE(coloured, 2000) << "no preview of the clip on " << previewed;
    ASSERT_TRUE(Keys({"Return"}));

    // The movie window: the clip's first frame exactly, the controller's
    // bar of 16 rows below it.
    const std::string shown = base + ".import.png";
    QPoint movie{-1, -1};
    const QImage screen = WaitForScreen(shown, [&](const QImage& now) {
                              movie = FindClipFrame(now, sample, 0);
                              return movie.x() >= 0;
                          }).screen;
    ASSERT_FALSE(screen.isNull());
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
    ASSERT_TRUE(KeysTo(frame, {"space"}));
    const std::string playing = base + ".import-playing.png";
    const QRect area(movie, QSize(sample.width, sample.height));
    const bool changed = WaitForScreen(playing, [&](const QImage& now) {
                             return now.copy(area) != screen.copy(area);
                         }).shown;
    EXPECT_TRUE(changed) << "the frame did not change after space, on " << playing;
    ASSERT_TRUE(Keys({"space"}));

    // Ctrl+S on the new movie asks for a file in the real save dialog.
    ASSERT_TRUE(Keys({"ctrl+s"}));
    const std::string save = WaitForWindow("^Save Movie as:$");
    ASSERT_FALSE(save.empty()) << "no save dialog came up";
    ASSERT_TRUE(KeysTo(save, {"ctrl+a"}));
    ASSERT_TRUE(TypeTo(save, saved));
    // Return goes to the dialog, not to a list of completions of the name.
    ASSERT_TRUE(NoPopupBesides({frame, save})) << "the name box's completions stay up";
    ASSERT_TRUE(Keys({"Return"}));
    // The movie is written beside the name and renamed to it when whole.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(saved); })) << "nothing was saved";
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

    ASSERT_TRUE(KeysTo(frame, {"ctrl+q"}));
    ASSERT_EQ(program.wait_for(60s), std::future_status::ready) << "Ctrl+Q did not end the program";
    const ProcessResult ended = program.get();
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
}

TEST(ProgramOnScreen, AMovieWithSoundPlaysItOnSpaceWithThePictureMovingAlong) {
    if (!HaveXdotool()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    // Three seconds of a chirp and raw pictures of 32 x 24, 30 a second.
    constexpr int kVideoRate = 30;
    constexpr double kSeconds = 3.0;
    ScratchFolder folder;
    const std::filesystem::path movie = folder / "sound.mov";
    const std::filesystem::path caught = folder / "played.raw";
    MakeChirpMovie(movie, "pcm_s16le", kPlayedRate, kSeconds, kVideoRate);
    const std::vector<QImage> pictures = DecodedPictures(movie, folder / "pictures.raw", 32, 24);
    ASSERT_EQ(pictures.size(), std::size_t(kSeconds * kVideoRate));

    std::future<ProcessResult> program = std::async(std::launch::async, [&] {
        return RunProcess("timeout", {"120", "env", "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=disk",
                                      "SDL_DISKAUDIOFILE=" + caught.string(),
                                      "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS,
                                      KAZMO_PROGRAM, movie.string()});
    });
    EndsTheProgram ender{program};
    // Opening a file offers it to the export dialog first: cancelled.
    const std::string exportWindow = WaitForWindow("^Export");
    ASSERT_FALSE(exportWindow.empty()) << "no export dialog came up";
    ASSERT_TRUE(KeysTo(exportWindow, {"Escape"}));
    ASSERT_TRUE(WaitForNoWindow("^Export")) << "Escape did not close the export dialog";

    // The movie's first picture, pixel for pixel.
    const std::string base = ScreenshotPath("program-screen-test.png");
    const std::string still = base + ".sound.png";
    std::optional<QPoint> at;
    (void)WaitForScreen(still, [&](const QImage& screen) {
        at = FindPicture(screen, pictures[0]);
        return at.has_value();
    });
    ASSERT_TRUE(at.has_value()) << "the movie's first frame is not on " << still;

    // Space plays; once the picture has moved on well into the movie, space
    // stops it.
    const std::string frame = WaitForWindow("^Kazmo Clip Converter$");
    ASSERT_FALSE(frame.empty());
    ASSERT_TRUE(KeysTo(frame, {"space"}));
    constexpr int kStopAfter = 36;  // pictures, 1.2 s of the movie
    const std::string moving = base + ".sound-playing.png";
    int seen = -1;
    (void)WaitForScreen(moving, [&](const QImage& screen) {
        seen = NearestPicture(screen, *at, pictures);
        return seen >= kStopAfter;
    });
    ASSERT_GE(seen, kStopAfter) << "the picture did not move on while playing, on " << moving;
    ASSERT_TRUE(Keys({"space"}));

    // The sound stops: the device goes on taking silence after it.
    std::vector<std::int16_t> played;
    const auto lastSound = [&] {
        std::size_t last = played.size();
        while (last > 0 && played[last - 1] == 0) --last;
        return last;
    };
    const std::size_t quietTail = kPlayedRate / 5 * kPlayedChannels;
    const bool soundStopped = WaitUntil([&] {
        played = ReadSamples(caught);
        const std::size_t last = lastSound();
        return last > 0 && played.size() - last >= quietTail;
    });
    ASSERT_TRUE(soundStopped) << "the sound did not stop: " << played.size()
                              << " samples, the last " << played.size() - lastSound() << " silent";
    // And the picture with it: three reads of the screen in a row show the
    // same picture.
    const std::string stopped = base + ".sound-stopped.png";
    std::vector<int> shownRun;
    (void)WaitForScreen(stopped, [&](const QImage& screen) {
        const int now = NearestPicture(screen, *at, pictures);
        if (!shownRun.empty() && shownRun.back() != now) shownRun.clear();
        shownRun.push_back(now);
        return shownRun.size() >= 3;
    });
    ASSERT_GE(shownRun.size(), 3u) << "the picture did not stop, on " << stopped;
    const int shown = shownRun.back();

    ASSERT_TRUE(Keys({"ctrl+q"}));
    ASSERT_EQ(program.wait_for(60s), std::future_status::ready) << "Ctrl+Q did not end the program";
    const ProcessResult ended = program.get();
    EXPECT_EQ(ended.exitCode, 0) << ended.err;

    // What the device got: silence, the movie's sound from its start for
    // the time it played, then silence up to the end of the program.
    played = ReadSamples(caught);
    std::size_t first = 0, last = played.size();
    while (first < played.size() && played[first] == 0) ++first;
    while (last > first && played[last - 1] == 0) --last;
    const double heard = double(last - first) / kPlayedChannels / kPlayedRate;
    // At least as long as the picture had played when space was pressed.
    EXPECT_GE(heard, (seen - 2.0) / kVideoRate) << "seconds of sound for the time it played";
    std::vector<std::int16_t> expected = FfmpegSound(movie, folder / "expected.raw");
    // The device's last buffer may have been cut off by the stop.
    const double compared = heard - 0.05;
    ASSERT_GT(compared, 0.5);
    expected.resize(
        std::min(expected.size(), std::size_t(compared * kPlayedRate) * kPlayedChannels));
    ExpectPlayed(played, expected, 40);

    EXPECT_GT(shown, 0) << "the picture did not move on, on " << stopped;
    EXPECT_NEAR(double(shown) / kVideoRate, heard, 2.0 / kVideoRate)
        << "the picture stopped where the sound did, on " << stopped;
}

}  // namespace
