// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Files written by another program (ffmpeg) open in our reader with the
// right tracks, durations and sample counts.
#include <gtest/gtest.h>

#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// Has ffmpeg write short clips into a scratch folder, then opens them with the engine and checks
// what it reports. Each ForeignCase supplies the encoder arguments and the sample format and
// extension to expect, and one parameterised test runs them all. Separate tests cover an
// audio-only file and a movie saved again by the engine, whose decoded frames must match the
// source. The movie is disposed of before its file reference is closed in each of them.
struct ForeignCase {
    const char* name;
    const char* file;
    std::vector<std::string> encode;  // ffmpeg arguments before the file name
    FourCharCode format;
    FourCharCode extension;  // a sample-description extension the decoder needs
    FourCharCode brand;
};

class ForeignFile : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignFile, OpensWithTracksDurationsAndSampleCounts) {
    ScratchFolder folder;
    const ForeignCase& c = GetParam();
    // Ten frames a second, cut to one second by "-t", give the 10 samples expected below.
    std::vector<std::string> args{"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                                  "-t", "1"};
    args.insert(args.end(), c.encode.begin(), c.encode.end());
    args.push_back((folder / c.file).string());
    // Stops here when ffmpeg is absent or lacks the encoder, so a later failure points at the
    // reader and not at a file that was never made.
    ASSERT_EQ(RunProcess("ffmpeg", args).exitCode, 0);

    std::int16_t ref = 0;
    OSErr err = noErr;
    Movie movie = OpenMovie(folder / c.file, fsRdPerm, &ref, &err);
    ASSERT_EQ(err, noErr);
    ASSERT_NE(movie, nullptr);
    // The index counts from 1 among the tracks of this media type, not among all tracks.
    Track video = GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType);
    ASSERT_NE(video, nullptr);
    Media media = GetTrackMedia(video);
    EXPECT_EQ(GetMediaSampleCount(media), 10);
    // One second, whatever the time scales.
    EXPECT_EQ(GetMediaDuration(media), GetMediaTimeScale(media));
    EXPECT_EQ(GetMovieDuration(movie), GetMovieTimeScale(movie));
    SampleDescription d;
    ASSERT_EQ(GetMediaSampleDescription(media, 1, &d), noErr);
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 48);
    std::vector<std::uint8_t> extension;
    // The decoder's setup data lives in this extension and not in the samples, so losing it would
    // leave the frames undecodable even with every count right.
    EXPECT_TRUE(d.FindExtension(c.extension, extension));
    EXPECT_FALSE(extension.empty());
    // The sample table counts from 0, unlike the track and description indexes above, which count
    // from 1. The first frame must be a sync sample because decoding has nothing earlier to start
    // from.
    EXPECT_TRUE(media->samples.IsSync(0));
    std::vector<std::uint8_t> first;
    EXPECT_EQ(media->samples.ReadSample(0, first), noErr);
    // Compares the bytes actually read with the size the table records for the same sample.
    EXPECT_EQ(first.size(), media->samples[0].size);
    DisposeMovie(movie);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
}

// H.264 appears in both a .mov and an .mp4 file, so the same codec is read from both containers.
// The MPEG-4 Part 2 case covers a format that keeps its setup data in a different extension.
INSTANTIATE_TEST_SUITE_P(Files, ForeignFile,
                         testing::Values(ForeignCase{"H264Mov",
                                                     "x.mov",
                                                     {"-c:v", "libx264"},
                                                     FOUR_CC("avc1"),
                                                     FOUR_CC("avcC"),
                                                     FOUR_CC("qt  ")},
                                         ForeignCase{"Mpeg4Part2Mp4",
                                                     "x.mp4",
                                                     {"-c:v", "mpeg4"},
                                                     FOUR_CC("mp4v"),
                                                     FOUR_CC("esds"),
                                                     FOUR_CC("isom")},
                                         ForeignCase{"H264Mp4",
                                                     "y.mp4",
                                                     {"-c:v", "libx264"},
                                                     FOUR_CC("avc1"),
                                                     FOUR_CC("avcC"),
                                                     FOUR_CC("isom")}),
                         [](const auto& info) { return info.param.name; });

TEST(ForeignFileWithSound, KeepsTheAudioDescriptionForTheDecoder) {
    ScratchFolder folder;
    ASSERT_EQ(
        RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                              "-c:a", "aac", (folder / "a.mp4").string()})
            .exitCode,
        0);
    std::int16_t ref = 0;
    Movie movie = OpenMovie(folder / "a.mp4", fsRdPerm, &ref);
    // No error variable is passed to OpenMovie here, so the null check is what detects a failed
    // open.
    ASSERT_NE(movie, nullptr);
    Track sound = GetMovieIndTrackType(movie, 1, SoundMediaType, movieTrackMediaType);
    ASSERT_NE(sound, nullptr);
    SampleDescription d;
    ASSERT_EQ(GetMediaSampleDescription(GetTrackMedia(sound), 1, &d), noErr);
    EXPECT_EQ(d.format, FOUR_CC("mp4a"));
    std::vector<std::uint8_t> esds;
    // The AAC decoder configuration is carried in "esds", so the description has to keep it along
    // with the format code.
    EXPECT_TRUE(d.FindExtension(FOUR_CC("esds"), esds));
    DisposeMovie(movie);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
}

TEST(ForeignFileRewrite, AFlattenedH264MovieStillDecodesInFfmpeg) {
    ScratchFolder folder;
    ASSERT_EQ(
        RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                              "-t", "1", "-c:v", "libx264", (folder / "x.mov").string()})
            .exitCode,
        0);
    std::int16_t ref = 0;
    Movie movie = OpenMovie(folder / "x.mov", fsRdPerm, &ref);
    ASSERT_NE(movie, nullptr);
    // Writes a new file from the opened movie while its source is still open. The H.264 samples
    // have to arrive with their description intact for ffmpeg to decode the copy.
    ASSERT_EQ(SaveMovieAs(movie, folder / "copy.mov"), noErr);
    DisposeMovie(movie);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
    // The same pictures come out of the copy as out of the original.
    EXPECT_EQ(FrameChecksums(folder / "copy.mov"), FrameChecksums(folder / "x.mov"));
    // Two empty lists would also compare equal, so the count proves that frames were really
    // decoded: one second at ten a second.
    EXPECT_EQ(FrameChecksums(folder / "copy.mov").size(), 10u);
}

}  // namespace
