// kazmo-clip-converter on an X server playing a movie with sound: the space
// bar starts it and stops it, SDL's disk driver keeps what it played, and
// that is the movie's sound as ffmpeg decodes it, for as long as it played,
// while the picture on the screen moved on with it. The screenshots stay in
// the build tree (KAZMO_SCREENSHOT).

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "documents/movie_pictures.h"
#include "quicktime/sound/played_sound.h"
#include "support/run_process.h"

namespace {

using namespace std::chrono_literals;

constexpr int kVideoRate = 30;
constexpr double kSeconds = 3.0;

QImage Screenshot(const std::string& path) {
    const char* display = std::getenv("DISPLAY");
    ProcessResult grab =
        RunProcess("ffmpeg", {"-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-i",
                              display != nullptr ? display : ":0", "-frames:v", "1", path});
    EXPECT_EQ(grab.exitCode, 0) << grab.err;
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// The first visible window whose name matches `pattern`, waited for.
std::string WindowNamed(const std::string& pattern) {
    ProcessResult found = RunProcess(
        "timeout", {"30", "xdotool", "search", "--sync", "--onlyvisible", "--name", pattern});
    EXPECT_EQ(found.exitCode, 0) << "no window " << pattern << ": " << found.err;
    return found.out.substr(0, found.out.find('\n'));
}

bool Key(const std::string& window, const std::string& key) {
    return RunProcess("xdotool", {"windowfocus", "--sync", window}).exitCode == 0 &&
           RunProcess("xdotool", {"key", key}).exitCode == 0;
}

TEST(ProgramSoundOnScreen, TheSpaceBarPlaysTheMoviesSoundAndItsPictureMovesWithIt) {
    if (RunProcess("xdotool", {"version"}).exitCode != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path movie = here / "sound-screen-movie.mov";
    const std::filesystem::path caught = here / "sound-screen-played.raw";
    std::filesystem::remove(caught);
    MakeChirpMovie(movie, "pcm_s16le", kPlayedRate, kSeconds, kVideoRate);
    const std::vector<QImage> pictures =
        DecodedPictures(movie, here / "sound-screen-pictures.raw", 32, 24);
    ASSERT_EQ(pictures.size(), std::size_t(kSeconds * kVideoRate));

    std::future<ProcessResult> program = std::async(std::launch::async, [&] {
        return RunProcess("timeout", {"60", "env", "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=disk",
                                      "SDL_DISKAUDIOFILE=" + caught.string(),
                                      "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS,
                                      KAZMO_PROGRAM, movie.string()});
    });
    // Opening a file offers it to the export dialog first: cancelled.
    const std::string exportWindow = WindowNamed("^Export");
    ASSERT_FALSE(exportWindow.empty());
    ASSERT_TRUE(Key(exportWindow, "Escape"));

    const char* kept = std::getenv("KAZMO_SCREENSHOT");
    const std::string base = kept != nullptr ? kept : "sound-screen-test.png";
    // The movie's first picture, pixel for pixel (its frames are raw).
    std::optional<QPoint> at;
    for (int attempt = 0; attempt < 50 && !at; ++attempt) {
        std::this_thread::sleep_for(100ms);
        const QImage screen = Screenshot(base);
        ASSERT_FALSE(screen.isNull());
        at = FindPicture(screen, pictures[0]);
    }
    ASSERT_TRUE(at.has_value()) << "the movie's first frame is not on " << base;

    const std::string frame = WindowNamed("^Kazmo Clip Converter$");
    ASSERT_TRUE(Key(frame, "space"));
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(1200ms);
    ASSERT_TRUE(Key(frame, "space"));
    const double pressedFor =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::this_thread::sleep_for(200ms);
    const std::string stopped = base + ".stopped.png";
    const int shown = NearestPicture(Screenshot(stopped), *at, pictures);

    ASSERT_TRUE(Key(frame, "ctrl+q"));
    ASSERT_EQ(program.wait_for(30s), std::future_status::ready) << "Ctrl+Q did not end the program";
    const ProcessResult ended = program.get();
    EXPECT_EQ(ended.exitCode, 0) << ended.err;

    // What the device got: silence, the movie's sound from its start for
    // the time it played, then silence up to the end of the program.
    const std::vector<std::int16_t> played = ReadSamples(caught);
    std::size_t first = 0, last = played.size();
    while (first < played.size() && played[first] == 0) ++first;
    while (last > first && played[last - 1] == 0) --last;
    const double heard = double(last - first) / kPlayedChannels / kPlayedRate;
    EXPECT_NEAR(heard, pressedFor, 0.25) << "seconds of sound for the time it played";
    std::vector<std::int16_t> expected = FfmpegSound(movie, here / "sound-screen-expected.raw");
    // The last device buffer may be cut off by the stop.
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
