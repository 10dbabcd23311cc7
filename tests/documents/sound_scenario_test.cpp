// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "document_fixture.h"
#include "movie_pictures.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/draw/ports.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/movie_sound.h"
#include "quicktime/sound/played_sound.h"
#include "quicktime/sound/sound_output.h"
#include "shell/command_numbers.h"
#include "shell/window_lookups.h"
#include "shell/window_record.h"
#include "win/input.h"

// The whole program headless playing a movie with sound: named on the
// command line and played with the space bar, what it plays is caught by
// SDL's disk driver and compared with ffmpeg's decode of the movie, the
// picture shown against the sound's time, the volume keys, and a cut made
// while the movie plays.

namespace {

constexpr int kVideoRate = 30;
constexpr double kSeconds = 1.5;
// The picture MakeChirpMovie gives its movies.
constexpr int kMovieWidth = 32;
constexpr int kMovieHeight = 24;

// Where `count` frames of `expected` from frame `from` on appear in
// `played`, each sample within `tolerance`; none when they do not.
std::optional<std::size_t> Locate(const std::vector<std::int16_t>& played,
                                  const std::vector<std::int16_t>& expected, std::size_t from,
                                  std::size_t count, int tolerance) {
    const std::size_t n = count * kPlayedChannels;
    const std::size_t first = from * kPlayedChannels;
    if (first + n > expected.size()) return std::nullopt;
    for (std::size_t at = 0; at + n <= played.size(); at += kPlayedChannels) {
        std::size_t i = 0;
        while (i < n && std::abs(int(played[at + i]) - int(expected[first + i])) <= tolerance) ++i;
        if (i == n) return at / kPlayedChannels;
    }
    return std::nullopt;
}

// Frames [from, to) seconds of a decode.
std::vector<std::int16_t> Seconds(const std::vector<std::int16_t>& sound, double from, double to) {
    const auto at = [&](double s) {
        return std::min(sound.size(), std::size_t(s * kPlayedRate) * kPlayedChannels);
    };
    return {sound.begin() + std::ptrdiff_t(at(from)), sound.begin() + std::ptrdiff_t(at(to))};
}

class SoundScenario : public DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        movie = folder / "sound.mov";
        MakeChirpMovie(movie, "pcm_s16le", kPlayedRate, kSeconds, kVideoRate);
        sound = FfmpegSound(movie, folder / "expected.raw");
        Catch();
    }
    void TearDown() override {
        DocumentTest::TearDown();
        CloseSoundOutput();
    }

    // The device writes into a fresh file from the next sound on.
    void Catch() {
        caught = folder / ("played-" + std::to_string(++catches) + ".raw");
        CatchSoundIn(caught);
    }
    // Frames the device took into the current file (counted from its
    // opening, which began the file).
    std::int64_t Taken() const { return std::int64_t(SoundOutputFramesTaken()); }
    // The current file, once the device has written its last buffer out
    // (the device is closed; the next sound opens it again).
    std::vector<std::int16_t> Caught() {
        const std::int64_t taken = Taken();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Taken() < taken + 4096 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        CloseSoundOutput();
        return ReadSamples(caught);
    }

    // The program started with the movie on its command line, its opening's
    // export dialog cancelled.
    HWND StartWithTheMovie() {
        prompter.ExpectExport(ExportReply{});
        SetProcessCommandLine("kazmo-clip-converter " + movie.string());
        Start();
        PumpMessages();
        return ActiveMovieWindow();
    }

    // Real time passes, `ms` of it, the program's clock with it.
    void PlayFor(int ms) {
        Anchor();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) Turn({});
    }
    // Until the window's movie stops at its end; `each` is told, after
    // every turn of the loop, the frames the device had taken before it.
    void PlayToEnd(HWND window, const std::function<void(std::int64_t)>& each = {}) {
        Anchor();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (GetMovieRate(MovieOf(window)) != 0 && std::chrono::steady_clock::now() < deadline)
            Turn(each);
        EXPECT_EQ(GetMovieRate(MovieOf(window)), 0) << "stopped at the end";
        EXPECT_EQ(GetMovieTime(MovieOf(window), nullptr), Duration(window));
    }

    void GoToStart(HWND window) {
        TimeRecord start{0, GetMovieTimeScale(MovieOf(window)), nullptr};
        ASSERT_EQ(MCDoAction(ControllerOfWindow(window), mcActionGoToTime, &start), noErr);
    }

    // The decoded picture the window shows now: the nearest of `pictures`.
    int ShownPicture(HWND window, const std::vector<QImage>& pictures) {
        const QImage* port = GetPortPixels(PortOfWindow(window));
        MovieRect box;
        GetMovieBox(MovieOf(window), &box);
        if (port == nullptr || box.right - box.left != kMovieWidth ||
            box.bottom - box.top != kMovieHeight) {
            ADD_FAILURE() << "the movie is not shown at its own size";
            return -1;
        }
        return NearestPicture(*port, QPoint(box.left, box.top), pictures);
    }

    std::filesystem::path movie;
    std::vector<std::int16_t> sound;  // ffmpeg's decode of the movie's sound
    std::filesystem::path caught;
    // How fast the program's clock runs against the real one.
    double tickShare = 1.0;

  private:
    // The program's clock goes on from here.
    void Anchor() {
        anchorReal = std::chrono::steady_clock::now();
        anchorTicks = ticks;
    }
    void Turn(const std::function<void(std::int64_t)>& each) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::int64_t taken = Taken();
        // The program's timers run on the real clock, as the sound does.
        const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - anchorReal);
        ticks = anchorTicks + DWORD(double(passed.count()) * tickShare);
        PumpMessages();
        if (each) each(taken);
    }

    int catches = 0;
    std::chrono::steady_clock::time_point anchorReal;
    DWORD anchorTicks = 0;
};

TEST_F(SoundScenario, TheSpaceBarPlaysTheSoundAsFfmpegDecodesItWithThePictureInStep) {
    const std::vector<QImage> pictures =
        DecodedPictures(movie, folder / "pictures.raw", kMovieWidth, kMovieHeight);
    ASSERT_EQ(pictures.size(), std::size_t(kSeconds * kVideoRate));
    HWND window = StartWithTheMovie();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ShownPicture(window, pictures), 0);

    // The program's clock runs a tenth slower than the device's, as two
    // clocks drift apart: a picture on it would fall behind the sound.
    tickShare = 0.9;
    struct Seen {
        std::int64_t taken;  // when the picture came
        int picture;
    };
    std::vector<Seen> seen;
    int last = 0;
    Press(VK_SPACE);
    EXPECT_TRUE(MovieSoundAudible(MovieOf(window)));
    PlayToEnd(window, [&](std::int64_t taken) {
        const int picture = ShownPicture(window, pictures);
        if (picture != last) seen.push_back({taken, picture});
        last = picture;
    });
    EXPECT_EQ(ShownPicture(window, pictures), int(pictures.size()) - 1);

    const std::size_t start = ExpectPlayed(Caught(), sound, 40);
    ASSERT_GT(seen.size(), pictures.size() / 2) << "the picture moved on";
    // Each picture came within one frame of the sound reaching its time.
    for (const Seen& s : seen) {
        const double played = double(s.taken - std::int64_t(start)) / kPlayedRate;
        EXPECT_NEAR(played, double(s.picture) / kVideoRate, 1.0 / kVideoRate)
            << "picture " << s.picture;
    }
    EXPECT_EQ(prompter.answersLeft(), 0u);
}

TEST_F(SoundScenario, TheDownAndUpKeysSilenceAndBringBackTheSound) {
    HWND window = StartWithTheMovie();
    ASSERT_NE(window, nullptr);
    Movie shown = MovieOf(window);
    Press(VK_SPACE);
    PlayFor(300);
    // Four steps down from full volume is none; one up is a quarter.
    const std::int64_t loud = Taken();
    for (int i = 0; i < 4; ++i) Press(VK_DOWN);
    const std::int64_t quietFrom = Taken() + 1024;  // a buffer mixed before the last key
    EXPECT_EQ(GetMovieVolume(shown), 0);
    PlayFor(300);
    const std::int64_t quietTo = Taken();
    Press(VK_UP);
    const std::int64_t quarterFrom = Taken() + 1024;
    EXPECT_EQ(GetMovieVolume(shown), 0x40);
    EXPECT_NE(GetMovieRate(shown), 0) << "the keys leave the movie playing";
    PlayToEnd(window);

    const std::vector<std::int16_t> played = Caught();
    const std::optional<std::size_t> start = Locate(played, sound, 0, 512, 40);
    ASSERT_TRUE(start.has_value()) << "the movie's first sound was not played";
    ASSERT_LT(std::int64_t(*start), loud);
    ASSERT_LT(quietFrom, quietTo);
    ASSERT_GE(played.size(), (*start + sound.size() / kPlayedChannels) * kPlayedChannels);
    const struct {
        const char* name;
        std::int64_t from, to;  // frames of the device's file
        double gain;
        int tolerance;
    } parts[] = {{"full volume", std::int64_t(*start), loud, 1.0, 40},
                 {"silenced", quietFrom, quietTo, 0.0, 0},
                 {"a quarter", quarterFrom, std::int64_t(*start + sound.size() / kPlayedChannels),
                  0.25, 12}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        ASSERT_LT(part.from, part.to);
        int worst = 0;
        std::int64_t worstAt = 0;
        for (std::int64_t f = part.from; f < part.to; ++f)
            for (int c = 0; c < kPlayedChannels; ++c) {
                const std::size_t i = std::size_t(f) * kPlayedChannels + std::size_t(c);
                const double want = sound[i - *start * kPlayedChannels] * part.gain;
                const int d = std::abs(int(played[i]) - int(std::lrint(want)));
                if (d > worst) worst = d, worstAt = f;
            }
        EXPECT_LE(worst, part.tolerance) << "at frame " << worstAt;
    }
}

TEST_F(SoundScenario, ACutWhilePlayingIsFollowedByTheSoundAndPlayedAgain) {
    HWND window = StartWithTheMovie();
    ASSERT_NE(window, nullptr);
    Movie shown = MovieOf(window);
    // [0.5 s, 1.0 s) selected with Shift and the arrow key.
    const int half = kVideoRate / 2;
    for (int i = 0; i < half; ++i) Press(VK_RIGHT);
    for (int i = 0; i < half; ++i) Press(VK_RIGHT, kShift);
    TimeValue selStart = 0, selLength = 0;
    GetMovieSelection(shown, &selStart, &selLength);
    const TimeScale scale = GetMovieTimeScale(shown);
    ASSERT_EQ(selStart, scale / 2);
    ASSERT_EQ(selLength, scale / 2);
    GoToStart(window);

    Press(VK_SPACE);
    PlayFor(200);
    Command(kCutCommand);
    EXPECT_EQ(Duration(window), scale);
    EXPECT_NE(GetMovieRate(shown), 0) << "the cut leaves the movie playing";
    EXPECT_TRUE(MovieSoundAudible(shown));
    PlayToEnd(window);
    const std::vector<std::int16_t> whilePlaying = Caught();
    // After the cut the sound goes on into what followed the piece, and
    // the piece itself is never heard.
    const std::optional<std::size_t> after = Locate(whilePlaying, sound, kPlayedRate, 512, 40);
    ASSERT_TRUE(after.has_value()) << "what followed the cut piece was not played";
    EXPECT_EQ(Locate(whilePlaying, sound, kPlayedRate, kPlayedRate / 2, 40), after)
        << "played on to the end";
    EXPECT_FALSE(Locate(whilePlaying, sound, kPlayedRate * 3 / 4, 512, 40).has_value())
        << "the cut piece was played";

    // Played again from the start: the edited movie's sound, whole.
    Catch();
    GoToStart(window);
    Press(VK_SPACE);
    PlayToEnd(window);
    std::vector<std::int16_t> edited = Seconds(sound, 0.0, 0.5);
    const std::vector<std::int16_t> rest = Seconds(sound, 1.0, kSeconds);
    edited.insert(edited.end(), rest.begin(), rest.end());
    ExpectPlayed(Caught(), edited, 40);
}

}  // namespace
