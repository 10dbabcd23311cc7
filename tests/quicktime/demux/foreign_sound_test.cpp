// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Sound streams of other containers become sound tracks: their rate as the
// media's time scale, a sound description other readers take, the same
// coded bytes (so a saved movie decodes to the same samples), and their
// distance from the video when they start later.
#include <gtest/gtest.h>

#include <cstdlib>

#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/damaged_end.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

struct SoundCase {
    const char* name;
    const char* file;
    std::vector<std::string> encode;  // the sound's codec and its options
    FourCharCode format;              // 0: the stream cannot be described
    int rate;
    int channels;
};

std::uint32_t Get16(const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; }

// ffmpeg's decode of the file's first sound stream as 16-bit PCM.
std::string DecodedSound(const std::filesystem::path& path) {
    const ProcessResult r = RunProcess(
        "ffmpeg", {"-v", "error", "-i", path.string(), "-map", "0:a:0", "-f", "s16le", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// ffprobe's start_time of the file's first stream of `type`.
double StartTime(const std::filesystem::path& path, const std::string& type) {
    for (const auto& stream : ProbeStreams(path))
        if (stream.at("codec_type") == type) return std::atof(stream.at("start_time").c_str());
    ADD_FAILURE() << "no " << type << " stream in " << path;
    return -1;
}

class ForeignSound : public ::testing::TestWithParam<SoundCase> {
  protected:
    void SetUp() override {
        const SoundCase& c = GetParam();
        std::vector<std::string> args{
            "-v",   "error",
            "-f",   "lavfi",
            "-i",   "testsrc=size=64x48:rate=10",
            "-f",   "lavfi",
            "-i",   "sine=frequency=440:sample_rate=" + std::to_string(c.rate),
            "-t",   "1",
            "-ac",  std::to_string(c.channels),
            "-c:v", "mpeg2video"};
        args.insert(args.end(), c.encode.begin(), c.encode.end());
        args.push_back(path_.string());
        const ProcessResult made = RunProcess("ffmpeg", args);
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    ScratchFolder folder_;
    std::filesystem::path path_ = folder_ / GetParam().file;
};

TEST_P(ForeignSound, OpensWithASoundTrackAndSavesTheSameSamples) {
    const SoundCase& c = GetParam();
    std::int16_t ref = 0;
    OSErr err = noErr;
    Movie movie = OpenMovie(path_, fsRdPerm, &ref, &err);
    ASSERT_EQ(err, noErr);
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType), nullptr);
    Track sound = GetMovieIndTrackType(movie, 1, SoundMediaType, movieTrackMediaType);
    if (c.format == 0) {
        // Left out; the pictures still open.
        EXPECT_EQ(sound, nullptr);
        EXPECT_EQ(GetMovieTrackCount(movie), 1);
        DisposeMovie(movie);
        (void)CloseMovieFile(ref);
        return;
    }
    ASSERT_NE(sound, nullptr);
    Media media = GetTrackMedia(sound);
    EXPECT_EQ(GetMediaTimeScale(media), c.rate);
    SampleDescription d;
    ASSERT_EQ(GetMediaSampleDescription(media, 1, &d), noErr);
    EXPECT_EQ(d.format, c.format);
    ASSERT_GE(d.bodySize(), 20u);
    // Version 0 keeps the channels at 8 in the body, 'lpcm' (version 2) at 32.
    const bool lpcm = d.format == FOUR_CC("lpcm");
    ASSERT_GE(d.bodySize(), lpcm ? 56u : 20u);
    EXPECT_EQ(lpcm ? Get16(d.body() + 34) : Get16(d.body() + 8), std::uint32_t(c.channels));
    // A second of sound, give or take a coded frame and an encoder's priming.
    const TimeScale scale = GetMovieTimeScale(movie);
    EXPECT_NEAR(double(GetTrackDuration(sound)) / scale, 1.0, 0.15);  // a coarse movie clock
    EXPECT_NEAR(double(GetMediaDuration(media)) / c.rate, 1.0, 0.1);
    // PCM costs a run per packet, not an entry per audio frame.
    const bool compressed = d.format == FOUR_CC("mp4a") || d.format == FOUR_CC(".mp3") ||
                            d.format == FOUR_CC("ac-3") || d.format == FOUR_CC("msVo") ||
                            d.format == FOUR_CC("fLaC");
    if (!compressed) {
        EXPECT_LT(media->samples.runCount() * 50, media->samples.count());
    }

    const long samples = GetMediaSampleCount(media);
    const auto copy = folder_ / "copy.mov";
    ASSERT_EQ(SaveMovieAs(movie, copy), noErr);
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    // Our own reader takes the saved movie's sound back as it was.
    Movie again = OpenMovie(copy, fsRdPerm, &ref);
    ASSERT_NE(again, nullptr);
    Track soundAgain = GetMovieIndTrackType(again, 1, SoundMediaType, movieTrackMediaType);
    ASSERT_NE(soundAgain, nullptr);
    EXPECT_EQ(GetMediaSampleCount(GetTrackMedia(soundAgain)), samples);
    EXPECT_EQ(GetMediaTimeScale(GetTrackMedia(soundAgain)), c.rate);
    DisposeMovie(again);
    (void)CloseMovieFile(ref);
    const std::string original = DecodedSound(path_);
    ASSERT_GT(original.size(), std::size_t(c.rate));
    const std::string saved = DecodedSound(copy);
    if (compressed) {
        // The same coded frames; a container that trims the last frame's
        // padding (Matroska) decodes to less at the end.
        EXPECT_TRUE(saved.substr(0, original.size()) == original) << "the saved sound differs";
        EXPECT_LE(saved.size() - original.size(), std::size_t(1152 * 2 * c.channels));
    } else {
        EXPECT_TRUE(saved == original) << "the saved movie's sound differs";
    }
    EXPECT_EQ(PassthroughFrameChecksums(copy), PassthroughFrameChecksums(path_));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignSound,
    ::testing::Values(
        SoundCase{"Pcm16Avi", "s.avi", {"-c:a", "pcm_s16le"}, FOUR_CC("sowt"), 22050, 2},
        SoundCase{"Pcm8Avi", "u.avi", {"-c:a", "pcm_u8"}, FOUR_CC("raw "), 8000, 1},
        SoundCase{"Pcm24Matroska", "s.mkv", {"-c:a", "pcm_s24le"}, FOUR_CC("lpcm"), 48000, 2},
        SoundCase{
            "Pcm16HighRateMatroska", "h.mkv", {"-c:a", "pcm_s16le"}, FOUR_CC("lpcm"), 96000, 1},
        SoundCase{"AacMatroska", "a.mkv", {"-c:a", "aac"}, FOUR_CC("mp4a"), 44100, 2},
        SoundCase{"AacTransportStream", "a.ts", {"-c:a", "aac"}, FOUR_CC("mp4a"), 48000, 2},
        SoundCase{"Mp3Matroska", "m.mkv", {"-c:a", "libmp3lame"}, FOUR_CC(".mp3"), 44100, 2},
        SoundCase{"Mp3Avi", "m.avi", {"-c:a", "libmp3lame"}, FOUR_CC(".mp3"), 22050, 1},
        SoundCase{"Ac3Matroska", "c.mkv", {"-c:a", "ac3"}, FOUR_CC("ac-3"), 48000, 2},
        SoundCase{"VorbisMatroska", "v.mkv", {"-c:a", "libvorbis"}, FOUR_CC("msVo"), 44100, 2},
        SoundCase{"FlacMatroska", "f.mkv", {"-c:a", "flac"}, FOUR_CC("fLaC"), 44100, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Sound that starts half a second after the pictures keeps that distance in
// the movie and in the movie saved from it.
TEST(ForeignSoundStart, ALateSoundStreamKeepsItsOffset) {
    ScratchFolder folder;
    for (const char* file : {"late.mkv", "late.ts"}) {
        const auto path = folder / file;
        const ProcessResult made =
            RunProcess("ffmpeg", {"-v",    "error",      "-f",
                                  "lavfi", "-i",         "testsrc=size=64x48:rate=10",
                                  "-f",    "lavfi",      "-itsoffset",
                                  "0.5",   "-i",         "sine=frequency=440:sample_rate=48000",
                                  "-t",    "2",          "-map",
                                  "0:v",   "-map",       "1:a",
                                  "-c:v",  "mpeg2video", "-c:a",
                                  "aac",   path.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        std::int16_t ref = 0;
        Movie movie = OpenMovie(path, fsRdPerm, &ref);
        ASSERT_NE(movie, nullptr) << file;
        Track sound = GetMovieIndTrackType(movie, 1, SoundMediaType, movieTrackMediaType);
        ASSERT_NE(sound, nullptr) << file;
        const auto& edits = sound->edits.edits();
        ASSERT_GE(edits.size(), 2u) << file;
        EXPECT_TRUE(edits[0].empty()) << file;
        const double late = double(edits[0].duration) / GetMovieTimeScale(movie) -
                            StartTime(path, "audio") + StartTime(path, "video");
        EXPECT_NEAR(late, 0.0, 0.01) << file;
        const auto copy = folder / "copy.mov";
        ASSERT_EQ(SaveMovieAs(movie, copy), noErr);
        DisposeMovie(movie);
        (void)CloseMovieFile(ref);
        EXPECT_NEAR(StartTime(copy, "audio") - StartTime(copy, "video"),
                    StartTime(path, "audio") - StartTime(path, "video"), 0.01)
            << file;
        EXPECT_TRUE(DecodedSound(copy) == DecodedSound(path)) << file;
    }
}

// Cut or scrambled files with sound: an error, or a movie whose every
// track has samples and which saves; never a crash.
TEST(ForeignSoundDamaged, OpensWithAnErrorOrSavesWithoutFault) {
    ScratchFolder folder;
    const std::vector<std::pair<const char*, const char*>> files{
        {"d.avi", "pcm_s16le"}, {"d.mkv", "aac"}, {"d.ts", "aac"}};
    for (const auto& [file, codec] : files) {
        const auto path = folder / file;
        const ProcessResult made =
            RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                                  "-f", "lavfi", "-i", "sine=sample_rate=16000", "-t", "1", "-c:v",
                                  "mpeg2video", "-c:a", codec, path.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const std::vector<std::uint8_t> good = ReadWholeFile(path);
        for (double keep : {0.03, 0.3, 0.7}) {
            for (bool noise : {false, true}) {
                std::vector<std::uint8_t> bytes = good;
                DamageEnd(bytes, keep, noise, 777);
                WriteWholeFile(path, bytes);
                std::int16_t ref = 0;
                OSErr err = noErr;
                Movie movie = OpenMovie(path, fsRdPerm, &ref, &err);
                if (movie == nullptr) {
                    EXPECT_NE(err, noErr) << file << " " << keep;
                    continue;
                }
                for (long i = 1; i <= GetMovieTrackCount(movie); ++i)
                    EXPECT_GT(GetMediaSampleCount(GetTrackMedia(GetMovieIndTrack(movie, i))), 0)
                        << file << " " << keep;
                (void)SaveMovieAs(movie, folder / "copy.mov");
                DisposeMovie(movie);
                (void)CloseMovieFile(ref);
            }
        }
    }
}

}  // namespace
