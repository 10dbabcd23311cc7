// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program plays, caught by SDL's disk driver and compared with
// ffmpeg's own decode of the same track, resampled the same way.

#include "quicktime/sound/movie_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "quicktime/movie/movie_edits.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/played_sound.h"
#include "quicktime/sound/sound_output.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

constexpr int kRate = kPlayedRate;
constexpr int kChannels = kPlayedChannels;

// Each test plays into a raw file in its own scratch folder and compares that with what ffmpeg
// decodes from the same movie.
class MovieSoundTest : public ::testing::Test {
  protected:
    void SetUp() override { CatchSoundIn(scratch / "played.raw"); }
    void TearDown() override {
        // The output is closed before the movies it may be playing are disposed of.
        CloseSoundOutput();
        // Removes a clock that a test installed, since its lambda refers to a local variable of
        // that test.
        SetSoundWallClock({});
        for (Movie m : movies) DisposeMovie(m);
    }

    std::filesystem::path MakeMovie(const std::string& name, const std::string& codec, int inRate,
                                    double seconds) {
        const auto path = scratch / name;
        MakeChirpMovie(path, codec, inRate, seconds);
        return path;
    }

    Movie Open(const std::filesystem::path& path) {
        Movie movie = OpenMovieAt(path);
        // Kept for TearDown, so tests do not dispose of movies opened here, even when an ASSERT
        // leaves early.
        if (movie) movies.push_back(movie);
        return movie;
    }

    std::vector<std::int16_t> FfmpegDecode(const std::filesystem::path& path) {
        return FfmpegSound(path, scratch / "expected.raw");
    }

    // Plays the movie's sound to its end and answers what the device got.
    std::vector<std::int16_t> PlayToEnd(Movie movie, Fixed rate = fixed1) {
        StartMovieSound(movie, 0, rate);
        EXPECT_TRUE(MovieSoundAudible(movie));
        // One deadline covers both waits below, so a clock that never advances fails the test
        // instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!MovieSoundFinished(movie) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(MovieSoundFinished(movie));
        TimeValue64 now = -1;
        EXPECT_TRUE(GetMovieSoundTime(movie, &now));
        // The clock is the frames the device took: all of the movie.
        EXPECT_EQ(now, GetMovieDuration(movie));
        // The device writes what it took a buffer later: let the last one out.
        const std::uint64_t taken = SoundOutputFramesTaken();
        // Playing on until the device has taken 4096 more frames pushes the last of the movie out
        // to the file. The extra frames mean that the recording goes on past the movie's end.
        while (SoundOutputFramesTaken() < taken + 4096 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Closing comes before reading so that the device is no longer writing the file.
        CloseSoundOutput();
        return ReadSamples(scratch / "played.raw");
    }

    ScratchFolder scratch;
    std::vector<Movie> movies;
};

TEST_F(MovieSoundTest, PcmFormsPlayAsFfmpegDecodesThem) {
    // The cases vary byte order, sample width, float and companded forms, and the rate, so
    // conversion and resampling are both exercised.
    struct Case {
        const char* codec;
        int rate;
    } cases[] = {{"pcm_s16be", 48000},
                 {"pcm_s16le", 44100},
                 {"pcm_s24be", 48000},
                 {"pcm_f32be", 32000},
                 {"pcm_mulaw", 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        // PlayToEnd closed the output after the previous case, so the catching of sound is set up
        // again for each one. The movies pile up and are disposed of together in TearDown.
        SetUp();
        const auto path = MakeMovie(std::string(c.codec) + ".mov", c.codec, c.rate, 0.6);
        Movie movie = Open(path);
        ASSERT_TRUE(movie);
        EXPECT_TRUE(MovieHasSound(movie));
        ExpectPlayed(PlayToEnd(movie), FfmpegDecode(path), 40);
    }
}

TEST_F(MovieSoundTest, AacPlaysAsFfmpegDecodesIt) {
    const auto path = MakeMovie("aac.mov", "aac", 44100, 1.0);
    Movie movie = Open(path);
    ASSERT_TRUE(movie);
    // ffmpeg hands out the encoder's last frame whole; the movie's edit list
    // ends the sound at its duration, and so does the program. The
    // resampler's tail there differs in the last few frames.
    std::vector<std::int16_t> expected = FfmpegDecode(path);
    // The movie's duration counted in frames of the played rate; it is multiplied by the channels
    // below because the samples are interleaved.
    const std::size_t frames =
        std::size_t(ConvertTimeScale(GetMovieDuration(movie), GetMovieTimeScale(movie), kRate));
    // Makes sure that the resize only shortens; a longer size would pad the expected sound with
    // zeros.
    ASSERT_GE(expected.size(), frames * kChannels);
    expected.resize((frames - 32) * kChannels);
    ExpectPlayed(PlayToEnd(movie), expected, 40);
}

// The largest difference of `played` from `expected` without its first
// `late` frames, the two aligned where each first sounds.
int WorstDifference(const std::vector<std::int16_t>& played,
                    const std::vector<std::int16_t>& expected, int late) {
    std::size_t start = 0;
    while (start < played.size() && played[start] == 0) ++start;
    start -= start % kChannels;
    std::size_t from = std::size_t(late) * kChannels;
    while (from < expected.size() && expected[from] == 0) ++from;
    from -= from % kChannels;
    if (from < std::size_t(late) * kChannels) return INT_MAX;
    const std::size_t lead = from - std::size_t(late) * kChannels;
    if (start < lead) return INT_MAX;
    start -= lead;
    int worst = 0;
    for (std::size_t i = std::size_t(late) * kChannels; i < expected.size(); ++i) {
        const std::size_t at = start + i - std::size_t(late) * kChannels;
        if (at >= played.size()) return INT_MAX;
        worst = std::max(worst, std::abs(int(played[at]) - int(expected[i])));
    }
    return worst;
}

// Sound coded with a configuration of its own (Vorbis's headers, Opus's
// identification header, FLAC's stream information), in the containers it
// comes in, plays as ffmpeg decodes it.
TEST_F(MovieSoundTest, VorbisOpusAndFlacPlayAsFfmpegDecodesThem) {
    struct Case {
        const char* file;
        const char* codec;
        int rate;
        // Matroska's millisecond clock rounds where Opus's pre-skip ends:
        // the sound may begin up to a millisecond into ffmpeg's.
        int startSlack;
    } cases[] = {{"vorbis.webm", "libvorbis", 44100, 0},
                 {"opus.webm", "libopus", 48000, 48},
                 {"flac.mkv", "flac", 44100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetUp();
        const auto path = scratch / c.file;
        const std::string sound =
            "aevalsrc=0.5*sin(2*PI*(300+400*t)*t)|0.3*sin(2*PI*700*t):s=" + std::to_string(c.rate) +
            ":d=1";
        const ProcessResult made = RunProcess("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                         sound, "-c:a", c.codec, path.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        Movie movie = Open(path);
        ASSERT_TRUE(movie);
        ASSERT_TRUE(MovieHasSound(movie));
        // The containers trim the coded frames' padding at the end, the
        // movie its duration: the resampler's last frames differ.
        std::vector<std::int16_t> expected = FfmpegDecode(path);
        const std::size_t frames =
            std::size_t(ConvertTimeScale(GetMovieDuration(movie), GetMovieTimeScale(movie), kRate));
        ASSERT_GE(frames, std::size_t(kRate * 9 / 10));
        // Vorbis and Opus end on a padded packet whose tail the container
        // trims; the movie plays that last packet whole.
        const std::size_t tail = 1024 * kChannels;
        ASSERT_GT(expected.size(), tail);
        expected.resize(std::min(expected.size() - tail, (frames - 32) * kChannels));
        const std::vector<std::int16_t> played = PlayToEnd(movie);
        std::size_t skip = 0;
        for (int late = 0; late <= c.startSlack; ++late)
            if (WorstDifference(played, expected, late) < WorstDifference(played, expected, skip))
                skip = std::size_t(late);
        expected.erase(expected.begin(), expected.begin() + skip * kChannels);
        ExpectPlayed(played, expected, 40);
    }
}

TEST_F(MovieSoundTest, CutAndPastePlaysTheEditedSound) {
    // The file already has the played rate, so times in the movie map directly to frames of the
    // decoded sound.
    const auto path = MakeMovie("edit.mov", "pcm_s16be", kRate, 1.5);
    const std::vector<std::int16_t> whole = FfmpegDecode(path);
    Movie movie = Open(path);
    ASSERT_TRUE(movie);
    // The scale is units per second, so scale / 2 is half a second, used both as the start and as
    // the length of the selection.
    const TimeScale scale = GetMovieTimeScale(movie);
    // Cut [0.5 s, 1.0 s) and paste it at the start.
    SetMovieSelection(movie, scale / 2, scale / 2);
    Movie cut = CutMovieSelection(movie);
    ASSERT_TRUE(cut);
    // An empty selection at time 0 makes the paste insert there without replacing anything.
    SetMovieSelection(movie, 0, 0);
    SetMovieTimeValue(movie, 0);
    PasteMovieSelection(movie, cut);
    // The cut piece is gone before playback starts, so the edited movie has to play the pasted
    // sound without it.
    DisposeMovie(cut);
    // The time is cut to a whole frame before it is multiplied by the channels, so a slice always
    // begins with the first channel.
    auto slice = [&](double from, double to) {
        return std::vector<std::int16_t>(whole.begin() + std::size_t(from * kRate) * kChannels,
                                         whole.begin() + std::size_t(to * kRate) * kChannels);
    };
    // The order after the edit is 0.5 to 1.0, then 0.0 to 0.5, then 1.0 to 1.5, and the length is
    // still 1.5 seconds.
    std::vector<std::int16_t> expected = slice(0.5, 1.0);
    for (auto part : {slice(0.0, 0.5), slice(1.0, 1.5)})
        expected.insert(expected.end(), part.begin(), part.end());
    // Resampler edges at the joins differ from a straight decode only there.
    ExpectPlayed(PlayToEnd(movie), expected, 40);
}

TEST_F(MovieSoundTest, TwiceTheRatePlaysInHalfTheTime) {
    const auto path = MakeMovie("fast.mov", "pcm_s16le", kRate, 1.0);
    Movie movie = Open(path);
    ASSERT_TRUE(movie);
    const std::vector<std::int16_t> played = PlayToEnd(movie, 2 * fixed1);
    // The recording holds silence around the movie, so zeros are trimmed from both ends before the
    // sound is measured. Zeros within the sound do not matter.
    std::size_t first = 0, last = played.size();
    while (first < last && played[first] == 0) ++first;
    while (last > first && played[last - 1] == 0) --last;
    // Samples divided by channels give frames, and frames divided by the rate give seconds. One
    // second of movie at twice the rate should last 0.5.
    const double seconds = double(last - first) / kChannels / kRate;
    EXPECT_NEAR(seconds, 0.5, 0.01);
}

TEST_F(MovieSoundTest, AMutedMovieIsSilentAndItsClockRuns) {
    Movie movie = Open(MakeMovie("muted.mov", "pcm_s16le", kRate, 0.5));
    ASSERT_TRUE(movie);
    // Volume is 8.8 fixed point, and a negative value mutes while keeping the level. PlayToEnd
    // still expects the movie to count as audible, so that answer is about having a device, not
    // about loudness.
    SetMovieVolume(movie, -0x100);
    const std::vector<std::int16_t> played = PlayToEnd(movie);
    // Half a second of samples has to be there, since all_of is also true for an empty recording.
    EXPECT_GT(played.size(), std::size_t(kRate / 2 * kChannels));
    EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(MovieSoundTest, StopSilencesAndTheClockStops) {
    Movie movie = Open(MakeMovie("stop.mov", "pcm_s16le", kRate, 1.0));
    ASSERT_TRUE(movie);
    StartMovieSound(movie, 0, fixed1);
    StopMovieSound(movie);
    TimeValue64 now = 0;
    // A stopped movie has no sound time at all: the call answers false rather than the last
    // position.
    EXPECT_FALSE(GetMovieSoundTime(movie, &now));
    EXPECT_FALSE(MovieSoundAudible(movie));
}

TEST_F(MovieSoundTest, WithoutADeviceTheMovieIsSilentAndTheClockFollowsTheWall) {
    // Set after the fixture's setup and before StartMovieSound, so SDL is asked for a driver it
    // does not have when the sound starts.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    double wall = 100.0;
    // The lambda holds wall by reference, so the test moves time by assigning to it and needs no
    // waiting.
    SetSoundWallClock([&] { return wall; });
    Movie movie = Open(MakeMovie("silent.mov", "pcm_s16le", kRate, 2.0));
    ASSERT_TRUE(movie);
    const TimeScale scale = GetMovieTimeScale(movie);
    // Starts a quarter of a second in, at twice the speed.
    StartMovieSound(movie, scale / 4, 2 * fixed1);
    EXPECT_FALSE(MovieSoundAudible(movie));
    wall += 0.5;  // at twice the speed: a whole second on
    TimeValue64 now = 0;
    ASSERT_TRUE(GetMovieSoundTime(movie, &now));
    // Half a second of wall time at rate 2 is one second of movie, so the clock goes from 0.25 to
    // 1.25 seconds.
    EXPECT_EQ(now, scale / 4 + scale);
    // Ten more seconds would lead to 21.25 in a movie of 2 seconds; the clock stops at the
    // duration and the sound counts as finished.
    wall += 10;
    ASSERT_TRUE(GetMovieSoundTime(movie, &now));
    EXPECT_EQ(now, GetMovieDuration(movie));
    EXPECT_TRUE(MovieSoundFinished(movie));
}

TEST_F(MovieSoundTest, LoopingWrapsTheClockIntoTheSpan) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    double wall = 0.0;
    SetSoundWallClock([&] { return wall; });
    Movie movie = Open(MakeMovie("loop.mov", "pcm_s16le", kRate, 2.0));
    ASSERT_TRUE(movie);
    const TimeScale scale = GetMovieTimeScale(movie);
    // The span runs from 0.5 to 1.0 seconds and repeats: the first two values are its start and
    // end.
    MovieSoundSpan span{scale / 2, scale, true};
    StartMovieSound(movie, scale / 2, fixed1, &span);
    wall = 0.75;  // half a second of span, then a quarter into it again
    TimeValue64 now = 0;
    ASSERT_TRUE(GetMovieSoundTime(movie, &now));
    // From 0.5 the clock reaches 1.0 after half a second, and the remaining 0.25 is counted from
    // the start of the span again, which gives 0.75.
    EXPECT_EQ(now, scale / 2 + scale / 4);
    // A looping span has no end to reach, so wrapping must not be taken for finishing.
    EXPECT_FALSE(MovieSoundFinished(movie));
}

}  // namespace
