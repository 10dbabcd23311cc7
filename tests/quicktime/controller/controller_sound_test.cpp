// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <thread>

#include "controller/controller_fixture.h"
#include "quicktime/controller/control_bar.h"
#include "quicktime/movie/movie_edits.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/movie_sound.h"
#include "quicktime/sound/played_sound.h"
#include "quicktime/sound/sound_output.h"
#include "support/scratch_folder.h"

// The controller playing a movie's sound, caught by SDL's disk driver: the
// sound is what ffmpeg decodes, the picture follows the sound's clock, and
// every way of stopping or moving the movie silences it at once.

namespace {

// The number travels in the pointer itself and nothing is pointed to. Going through intptr_t
// widens a narrower long with its sign, so -1 arrives as -1.
void* Value(long value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

class ControllerSound : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // The capture is arranged before a test starts to play, so the recording holds the sound
        // from its beginning.
        CatchSoundIn(scratch.path() / "played.raw");
    }
    void TearDown() override {
        ControllerTest::TearDown();
        // The output closes after the base class has torn down and before the scratch folder
        // member is destroyed, so the recording is no longer being written when its folder goes.
        // After a test that called Played, this is a second close.
        CloseSoundOutput();
    }

    std::filesystem::path MakeSoundMovie(const std::string& name, double seconds) {
        const auto path = scratch.path() / name;
        // The sound is made at kPlayedRate, the same rate by which the tests turn device frames
        // into seconds.
        MakeChirpMovie(path, "pcm_s16le", kPlayedRate, seconds, 30);
        return path;
    }

    Movie Open(const std::filesystem::path& path) { return OpenMovieAt(path); }

    // Real time passes (the device's clock), the test's clock at `tickShare`
    // of it; the controller gets its idle time as from its timer.
    void PlayFor(const MovieWindow& w, int ms, double tickShare = 1.0) {
        // A span of 200 ms makes 20 rounds. Each sleep lasts at least 10 ms, so more real time
        // than asked may pass while the ticks gain exactly their share.
        for (int passed = 0; passed < ms; passed += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The product is cut to a whole number of ticks: a share of 0.5 adds 5 each round, and
            // 0.0 holds the test's clock still so that only the sound can move the movie.
            ticks += static_cast<DWORD>(10 * tickShare);
            PumpMessages();
            // A failed ASSERT leaves this helper only; the calling test goes on with its next
            // statement.
            ASSERT_EQ(MCIdle(w.controller), noErr);
        }
    }

    // Lets the device write what it took, then closes it.
    std::vector<std::int16_t> Played() {
        // Waiting for 4096 frames beyond the count at entry pushes earlier frames through to the
        // file. The five second limit ends the wait when the device takes no more.
        const std::uint64_t taken = SoundOutputFramesTaken();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (SoundOutputFramesTaken() < taken + 4096 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The output is closed before the file is read, so the samples returned are the complete
        // recording. Nothing can be heard from the device after this call.
        CloseSoundOutput();
        return ReadSamples(scratch.path() / "played.raw");
    }

    // The range counts samples, not frames, so callers multiply a frame position by the channel
    // count. A range beyond the recording is cut short and an empty one counts as silent, so a
    // caller must check the length first.
    static bool Silent(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < s.size(); ++i)
            if (s[i] != 0) return false;
        return true;
    }

    // A member lives from before SetUp until after TearDown, which both the recording and the
    // movies made here depend on.
    ScratchFolder scratch;
};

TEST_F(ControllerSound, ThePictureFollowsTheSoundWhichIsWhatFfmpegDecodes) {
    const auto path = MakeSoundMovie("sync.mov", 0.8);
    MovieWindow w = OpenMovieWindow(Open(path));
    const TimeScale scale = GetMovieTimeScale(w.movie);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    ASSERT_TRUE(MovieSoundAudible(w.movie));
    // The test's clock runs at half speed: a picture on it would fall behind.
    struct Seen {
        // One moment of playing: how far the device had come and the time the picture showed then.
        std::uint64_t deviceFrames;
        TimeValue movieTime;
    };
    std::vector<Seen> seen;
    // A movie that never reaches its end fails the checks below after ten seconds, where it would
    // otherwise hang the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetMovieRate(w.movie) != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        ticks += 7;
        PumpMessages();
        // The count is read just before the idle call that moves the picture, so both numbers of a
        // pair belong to nearly the same moment.
        const std::uint64_t frames = SoundOutputFramesTaken();
        ASSERT_EQ(MCIdle(w.controller), noErr);
        // The idle call may have just ended the movie. Its time then rests at the duration while
        // the device runs on, so that pair is left out.
        if (GetMovieRate(w.movie) != 0) seen.push_back({frames, GetMovieTime(w.movie, nullptr)});
    }
    EXPECT_EQ(GetMovieRate(w.movie), 0) << "stopped at the end";
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), GetMovieDuration(w.movie));
    EXPECT_FALSE(MovieSoundAudible(w.movie));

    // The recording may begin with silence, so the frame at which the expected sound starts is
    // kept as zero for the comparison below.
    const std::size_t start =
        ExpectPlayed(Played(), FfmpegSound(path, scratch.path() / "expected.raw"), 40);
    // Without enough pairs the loop below could pass having compared nothing.
    ASSERT_GT(seen.size(), 10u);
    // What the device played at each moment against the picture's time.
    const double frame = 1.0 / 30;
    for (const Seen& s : seen) {
        // With the device half of kPlayedRate past the start, the sound is at 0.5 s, and the
        // picture must lie within a thirtieth of a second of that, between about 0.467 and 0.533
        // s.
        const double sound = (double(s.deviceFrames) - double(start)) / kPlayedRate;
        EXPECT_NEAR(double(s.movieTime) / scale, sound, frame) << "at " << sound << " s";
    }
}

TEST_F(ControllerSound, OtherRatesPlayTheSoundFasterOrSlower) {
    const struct {
        Fixed rate;
        int ms;  // real time played
    } cases[] = {{2 * fixed1, 300}, {fixed1 / 2, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        MovieWindow w = OpenMovieWindow(Open(MakeSoundMovie("rate.mov", 1.0)));
        const TimeScale scale = GetMovieTimeScale(w.movie);
        ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(c.rate)), noErr);
        const std::uint64_t startedAt = SoundOutputFramesTaken();
        // Only the sound's clock moves, until the device has played half the
        // time asked for: against what the device played, not the wall
        // clock, which on a loaded machine runs on and would end the movie.
        const auto played = [&](std::uint64_t frames) {
            return double(frames - startedAt) / kPlayedRate;
        };
        std::uint64_t before = startedAt, after = startedAt;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (played(after) < c.ms / 2000.0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            PumpMessages();
            before = SoundOutputFramesTaken();
            ASSERT_EQ(MCIdle(w.controller), noErr);
            after = SoundOutputFramesTaken();
        }
        ASSERT_GE(played(after), c.ms / 2000.0);
        // The movie's time, set at that idle from the device's clock, lies
        // between what the device had played just before it and just after.
        const double rate = double(c.rate) / fixed1;
        const double movieTime = double(GetMovieTime(w.movie, nullptr)) / scale;
        EXPECT_GE(movieTime, played(before) * rate - 0.1);
        EXPECT_LE(movieTime, played(after) * rate + 0.1);
        EXPECT_TRUE(MovieSoundAudible(w.movie));
        EXPECT_EQ(MovieSoundUnderruns(w.movie), 0u);
        CloseMovieWindow(w);
        windows_.clear();
    }
}

TEST_F(ControllerSound, StoppingSteppingAndGoingElsewhereSilenceAtOnce) {
    const struct {
        const char* name;
        mcAction action;
        long value;    // the action's value, or a time for go-to
        bool playsOn;  // the sound goes on (from the new time)
    } cases[] = {
        {"stop", mcActionPlay, 0, false},
        {"step", mcActionStep, 1, false},
        {"step back", mcActionStep, -1, false},
        {"go to a time", mcActionGoToTime, 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWindow w = OpenMovieWindow(Open(MakeSoundMovie("moves.mov", 2.0)));
        ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
        ASSERT_TRUE(MovieSoundAudible(w.movie));
        const TimeScale scale = GetMovieTimeScale(w.movie);
        // The go-to value is in six hundredths of a second: 300 becomes scale / 2, half a second
        // in this movie's own units. The other cases build the record too but do not pass it.
        TimeRecord to{c.value * scale / 600, scale, nullptr};
        ASSERT_EQ(
            MCDoAction(w.controller, c.action,
                       c.action == mcActionGoToTime ? static_cast<void*>(&to) : Value(c.value)),
            noErr);
        TimeValue64 soundTime = -1;
        // No idle call or wait comes between the action and this check, so the action itself has
        // to stop the sound or move it.
        EXPECT_EQ(GetMovieSoundTime(w.movie, &soundTime), c.playsOn);
        EXPECT_EQ(MovieSoundAudible(w.movie), c.playsOn);
        if (c.playsOn) {
            // The sound may be up to a twentieth of a second from the time asked for.
            EXPECT_NEAR(double(soundTime), double(to.value), scale / 20.0);
        }
        CloseMovieWindow(w);
        windows_.clear();
    }
}

TEST_F(ControllerSound, TheSpeakerMutesAtOnceAndTheBarShowsIt) {
    MovieWindow w = OpenMovieWindow(Open(MakeSoundMovie("mute.mov", 2.0)));
    Rect bounds;
    ASSERT_EQ(MCGetControllerBoundsRect(w.controller, &bounds), noErr);
    // The bar takes the lowest kBarHeight rows of the controller's bounds, so the speaker is found
    // by the same layout code that places it and not by fixed coordinates.
    const Rect barRect{static_cast<std::int16_t>(bounds.bottom - kBarHeight), bounds.left,
                       bounds.bottom, bounds.right};
    const Rect speaker = LayoutBar(barRect, 0, false).speaker;
    const int middle = (speaker.top + speaker.bottom) / 2;
    // Each call reads the speaker's pixels afresh, so looks taken before and after a click can be
    // compared whole.
    auto speakerLook = [&] {
        std::vector<QRgb> pixels;
        for (int y = speaker.top; y < speaker.bottom; ++y)
            for (int x = speaker.left; x < speaker.right; ++x) pixels.push_back(PixelAt(w, x, y));
        return pixels;
    };
    const auto unmuted = speakerLook();
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    PlayFor(w, 200);
    // Taken before the click, so every frame up to this count must belong to the unmuted sound.
    const std::uint64_t mutedAt = SoundOutputFramesTaken();
    InjectMouseClick(OnScreen(w, (speaker.left + speaker.right) / 2, middle));
    PumpMessages();
    // Muting turns the volume negative and keeps its size, which is how the second click gets back
    // to 0x100.
    EXPECT_EQ(GetMovieVolume(w.movie), -0x100);
    EXPECT_NE(speakerLook(), unmuted) << "the speaker shows muted";
    PlayFor(w, 250);
    const std::vector<std::int16_t> played = Played();
    // One device buffer (1024 frames) may have been mixed before the click.
    const std::size_t silentFrom = (mutedAt + 1024) * kPlayedChannels;
    // At least a tenth of a second must follow the click in the recording, or the silence check
    // would have nothing to look at.
    ASSERT_GT(played.size(), silentFrom + kPlayedRate / 10 * kPlayedChannels);
    EXPECT_FALSE(Silent(played, 0, mutedAt * kPlayedChannels)) << "sound before the click";
    EXPECT_TRUE(Silent(played, silentFrom, played.size())) << "none after it";
    // Played has closed the output by now, so unmuting is checked by the volume and the speaker's
    // look alone.
    InjectMouseClick(OnScreen(w, (speaker.left + speaker.right) / 2, middle));
    PumpMessages();
    EXPECT_EQ(GetMovieVolume(w.movie), 0x100);
    EXPECT_EQ(speakerLook(), unmuted);
}

TEST_F(ControllerSound, ALoopAndAPalindromeKeepTheirSoundGoing) {
    const struct {
        const char* name;
        bool palindrome;
    } cases[] = {{"loop", false}, {"palindrome", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWindow w = OpenMovieWindow(Open(MakeSoundMovie("loop.mov", 0.3)));
        ASSERT_EQ(MCDoAction(w.controller, mcActionSetLooping, Value(1)), noErr);
        ASSERT_EQ(MCDoAction(w.controller, mcActionSetLoopIsPalindrome, Value(c.palindrome)),
                  noErr);
        const TimeValue duration = GetMovieDuration(w.movie);
        const double seconds = double(duration) / GetMovieTimeScale(w.movie);
        ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
        // Played (only the sound's clock moving) until the movie's time has
        // come round once: a loop starts again, a palindrome turns back.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        TimeValue previous = GetMovieTime(w.movie, nullptr);
        bool cameRound = false;
        while (!cameRound && std::chrono::steady_clock::now() < limit) {
            PlayFor(w, 10, 0.0);
            const TimeValue now = GetMovieTime(w.movie, nullptr);
            cameRound = c.palindrome ? GetMovieRate(w.movie) < 0 : now < previous;
            previous = now;
        }
        ASSERT_TRUE(cameRound) << "the movie's time did not come round; at " << previous
                               << ", rate " << GetMovieRate(w.movie);
        EXPECT_NE(GetMovieRate(w.movie), 0);
        EXPECT_EQ(GetMovieRate(w.movie) < 0, c.palindrome) << "on the way back";
        EXPECT_TRUE(MovieSoundAudible(w.movie)) << "the way back plays its sound too";
        // Two moments of that pass in the middle of the movie, closer together
        // on the device's clock than a quarter of it, so that the time cannot
        // have come round between them: the loop goes on forward, the
        // palindrome back.
        bool compared = false;
        while (!compared && std::chrono::steady_clock::now() < limit) {
            const TimeValue before = GetMovieTime(w.movie, nullptr);
            const std::uint64_t framesBefore = SoundOutputFramesTaken();
            PlayFor(w, 10, 0.0);
            const TimeValue after = GetMovieTime(w.movie, nullptr);
            const double apart = double(SoundOutputFramesTaken() - framesBefore) / kPlayedRate;
            if (before < duration / 4 || before > duration * 3 / 4 || after == before ||
                apart >= seconds / 4)
                continue;
            EXPECT_EQ(after < before, c.palindrome) << before << " then " << after;
            compared = true;
        }
        EXPECT_TRUE(compared) << "no two moments in the middle of the movie, a little apart";
        CloseMovieWindow(w);
        windows_.clear();
    }
}

TEST_F(ControllerSound, AnEditWhilePlayingPlaysOnFromTheEditedMovie) {
    MovieWindow w = OpenMovieWindow(Open(MakeSoundMovie("edit.mov", 2.0)));
    const TimeScale scale = GetMovieTimeScale(w.movie);
    ASSERT_EQ(MCEnableEditing(w.controller, true), noErr);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    PlayFor(w, 100);
    // The selection runs from 1.0 to 1.5 s, well ahead of the playing position of about 0.1 s, so
    // the cut does not remove the moment being played.
    SetMovieSelection(w.movie, scale, scale / 2);
    Movie cut = MCCut(w.controller);
    ASSERT_NE(cut, nullptr);
    // The cut piece is a movie of its own, and the caller has to dispose of it.
    DisposeMovie(cut);
    EXPECT_TRUE(MovieSoundAudible(w.movie)) << "started again after the cut";
    PlayFor(w, 100);
    EXPECT_EQ(MCUndo(w.controller), noErr);
    EXPECT_TRUE(MovieSoundAudible(w.movie)) << "and after the undo";
    // An edit of the engine's own stops the sound before it changes the movie.
    SetMovieSelection(w.movie, scale, scale / 2);
    // This call goes to the movie and not through the controller, so the sound is not started
    // again as it was after MCCut and MCUndo.
    ClearMovieSelection(w.movie);
    TimeValue64 soundTime = 0;
    EXPECT_FALSE(GetMovieSoundTime(w.movie, &soundTime));
    // The controller's clock goes on without it.
    const TimeValue before = GetMovieTime(w.movie, nullptr);
    // Run moves the test's clock, which the movie follows once it has no sound to go by.
    Run(100);
    EXPECT_GT(GetMovieTime(w.movie, nullptr), before);
}

TEST_F(ControllerSound, TwoWindowsPlayAtOnce) {
    MovieWindow a = OpenMovieWindow(Open(MakeSoundMovie("a.mov", 1.0)), 100, 100);
    MovieWindow b = OpenMovieWindow(Open(MakeSoundMovie("b.mov", 1.0)), 100, 300);
    ASSERT_EQ(MCDoAction(a.controller, mcActionPlay, Value(fixed1)), noErr);
    ASSERT_EQ(MCDoAction(b.controller, mcActionPlay, Value(fixed1)), noErr);
    PlayFor(a, 200, 0.0);
    const double before = double(SoundOutputFramesTaken()) / kPlayedRate;
    ASSERT_EQ(MCIdle(a.controller), noErr);
    ASSERT_EQ(MCIdle(b.controller), noErr);
    const double after = double(SoundOutputFramesTaken()) / kPlayedRate;
    EXPECT_TRUE(MovieSoundAudible(a.movie));
    EXPECT_TRUE(MovieSoundAudible(b.movie));
    const TimeScale scale = GetMovieTimeScale(a.movie);
    // Both follow the one device they are mixed into: their times, set at
    // those idles, lie between what it had played just before and after.
    ASSERT_GT(before, 0.1);
    for (const Movie movie : {a.movie, b.movie}) {
        const double time = double(GetMovieTime(movie, nullptr)) / scale;
        EXPECT_GE(time, before - 0.08);
        EXPECT_LE(time, after + 0.08);
    }
}

TEST_F(ControllerSound, WithoutADeviceTheMoviePlaysSilentOnItsOwnClock) {
    // Set after SetUp and before the first play, so the attempt to open a device meets a driver
    // name SDL does not know.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MovieWindow w = OpenMovieWindow(Open(MakeSoundMovie("silent.mov", 0.5)));
    const TimeScale scale = GetMovieTimeScale(w.movie);
    std::int32_t info = 0;
    ASSERT_EQ(MCGetControllerInfo(w.controller, &info), noErr);
    // The flag tells of the movie's tracks and not of the device, so it stays set although nothing
    // can be heard.
    EXPECT_TRUE(info & mcInfoHasSound);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    EXPECT_FALSE(MovieSoundAudible(w.movie));
    Run(250);
    // 250 ms should give a quarter of the scale, with a fiftieth of a second allowed either way.
    EXPECT_NEAR(GetMovieTime(w.movie, nullptr), scale / 4, scale / 50) << "no stall";
    // The two runs make 650 ms, past the end of the half second movie.
    Run(400);
    EXPECT_EQ(GetMovieRate(w.movie), 0);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), GetMovieDuration(w.movie));
}

TEST_F(ControllerSound, ADeviceThatGoesAwayLeavesTheMoviePlayingSilent) {
    MovieWindow w = OpenMovieWindow(Open(MakeSoundMovie("gone.mov", 2.0)));
    const TimeScale scale = GetMovieTimeScale(w.movie);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    PlayFor(w, 150, 0.0);
    ASSERT_TRUE(MovieSoundAudible(w.movie));
    const TimeValue before = GetMovieTime(w.movie, nullptr);
    CloseSoundOutputDevice();  // as when the device is unplugged
    Run(300);
    EXPECT_FALSE(MovieSoundAudible(w.movie));
    EXPECT_NE(GetMovieRate(w.movie), 0) << "still playing";
    // It goes on from where the device had got to, then on its own clock:
    // the test's clock, so its pace is exact whatever the machine's load.
    const TimeValue silent = GetMovieTime(w.movie, nullptr);
    EXPECT_GE(silent, before) << "not back in time";
    Run(300);
    EXPECT_NEAR(GetMovieTime(w.movie, nullptr) - silent, scale * 3 / 10, scale / 50)
        << "and not standing still";
    // Nothing was asked of the person: the scripted prompter fails on any question.
}

TEST_F(ControllerSound, TheHasSoundFlagFollowsTheMoviesSoundTracks) {
    MovieWindow pictureOnly = OpenMovieWindow(MakeMovie(3));
    MovieWindow withSound = OpenMovieWindow(Open(MakeSoundMovie("flag.mov", 0.3)), 300, 100);
    // The order matters: the last two cases share one window, and the last disables its track
    // without enabling it again.
    const struct {
        const char* name;
        const MovieWindow* w;
        bool disableSound;
        bool hasSound;
    } cases[] = {{"picture only", &pictureOnly, false, false},
                 {"a sound track", &withSound, false, true},
                 {"its sound track disabled", &withSound, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.disableSound)
            for (long i = 1; i <= GetMovieTrackCount(c.w->movie); ++i) {
                Track track = GetMovieIndTrack(c.w->movie, i);
                if (GetMediaType(GetTrackMedia(track)) == SoundMediaType)
                    SetTrackEnabled(track, false);
            }
        std::int32_t info = 0;
        ASSERT_EQ(MCGetControllerInfo(c.w->controller, &info), noErr);
        EXPECT_EQ((info & mcInfoHasSound) != 0, c.hasSound);
    }
}

}  // namespace
