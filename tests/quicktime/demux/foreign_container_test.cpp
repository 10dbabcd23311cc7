// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Movies in other containers (AVI, Matroska, WebM, MPEG transport streams)
// open through libavformat's demuxers into the movie model, draw the frames
// ffmpeg decodes from them, and save as QuickTime movies other readers take.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "movie/movie_test_support.h"
#include "quicktime/draw/movie_drawing.h"
#include "quicktime/draw/ports.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/damaged_end.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// The size must agree with the testsrc size written out in SetUp. Twenty frames at ten a second
// make the two seconds the duration check expects.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 20;

struct ContainerCase {
    const char* name;
    const char* file;
    // The encoder's arguments, which go after the input and before the output path, where ffmpeg
    // applies them to the output.
    std::vector<std::string> encode;
    // The format the opened movie's sample description must carry.
    FourCharCode format;
    bool byReference;  // the samples' bytes are read from the file itself
};

class ForeignContainer : public ::testing::TestWithParam<ContainerCase> {
  protected:
    void SetUp() override {
        std::vector<std::string> args{"-v",        "error",
                                      "-f",        "lavfi",
                                      "-i",        "testsrc=size=64x48:rate=10",
                                      "-frames:v", std::to_string(kFrames)};
        args.insert(args.end(), GetParam().encode.begin(), GetParam().encode.end());
        args.push_back(path_.string());
        const ProcessResult made = RunProcess("ffmpeg", args);
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    // ffmpeg's decode of every stored frame, in the order shown, as RGB.
    std::vector<std::string> ReferenceFrames(const std::filesystem::path& path) const {
        // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, so
        // frame n here is the nth picture shown.
        const ProcessResult r =
            RunProcess("ffmpeg", {"-v", "error", "-i", path.string(), "-fps_mode", "passthrough",
                                  "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        std::vector<std::string> frames;
        const std::size_t frameBytes = kWidth * kHeight * 3;
        // A frame is 64 * 48 * 3 = 9216 bytes. An incomplete one at the end is left out, which the
        // test then notices by the count.
        for (std::size_t at = 0; at + frameBytes <= r.out.size(); at += frameBytes)
            frames.push_back(r.out.substr(at, frameBytes));
        return frames;
    }

    // Declared before path_, which is initialised from it; members are built in the order they are
    // declared.
    ScratchFolder folder_;
    std::filesystem::path path_ = folder_ / GetParam().file;
};

// The largest difference of the R, G, B bytes of `drawn` from `expected`.
int MaxDifference(const QImage& drawn, const std::string& expected) {
    int most = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = drawn.pixel(x, y);
            // The expected bytes are packed without padding between rows, so pixel (1, 1) begins
            // at byte 3 * (64 + 1) = 195. The drawn image must not be larger than one expected
            // frame, or this would read past its end.
            const auto* e =
                reinterpret_cast<const unsigned char*>(expected.data()) + 3 * (y * kWidth + x);
            for (int d : {qRed(p) - e[0], qGreen(p) - e[1], qBlue(p) - e[2]})
                most = std::max(most, std::abs(d));
        }
    return most;
}

TEST_P(ForeignContainer, OpensAsAMovieAndDrawsEveryFrameAsFfmpegDecodesIt) {
    std::int16_t ref = 0;
    OSErr err = noErr;
    Movie movie = OpenMovie(path_, fsRdPerm, &ref, &err);
    ASSERT_EQ(err, noErr);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(GetMovieTrackCount(movie), 1);
    Media media =
        GetTrackMedia(GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(GetMediaSampleCount(media), kFrames);
    SampleDescription d;
    ASSERT_EQ(GetMediaSampleDescription(media, 1, &d), noErr);
    EXPECT_EQ(d.format, GetParam().format);
    EXPECT_EQ(d.width, kWidth);
    EXPECT_EQ(d.height, kHeight);
    // Samples read in place share the movie's own file object; a different source means their
    // bytes come from elsewhere.
    EXPECT_EQ(media->samples.SourceOf(0).get() == movie->file.get(), GetParam().byReference);
    // Two seconds, whatever the container's clock.
    const TimeScale scale = GetMovieTimeScale(movie);
    EXPECT_NEAR(GetMovieDuration(movie), 2 * scale, scale / 20);

    const std::vector<std::string> reference = ReferenceFrames(path_);
    // Checked before the loop, which uses the frame number as an index into these pictures.
    ASSERT_EQ(reference.size(), std::size_t(kFrames));
    MovieRect box;
    GetMovieBox(movie, &box);
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &box, nullptr, nullptr, 0), noErr);
    SetMovieGWorld(movie, world, nullptr);
    // In order, then back into an earlier group.
    std::vector<int> order(kFrames);
    for (int i = 0; i < kFrames; ++i) order[i] = i;
    // Jumping to 3, 17 and 1 goes back, ahead and back again across groups of pictures, so a
    // decoder that can only run forward would draw the wrong frame.
    order.insert(order.end(), {3, 17, 1});
    for (int frame : order) {
        // The middle of the frame's tenth of a second.
        SetMovieTimeValue(movie, TimeValue((2 * frame + 1) * scale / 20));
        ASSERT_EQ(DrawMovieFrame(movie), noErr) << "frame " << frame;
        // Each colour byte may differ by up to 12 of 255, which leaves room for rounding in the
        // conversion to RGB.
        EXPECT_LE(MaxDifference(*GetPortPixels(world), reference[frame]), 12) << "frame " << frame;
    }
    DisposeGWorld(world);
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
}

TEST_P(ForeignContainer, SavesAsAQuickTimeMovieWithTheSamePictures) {
    std::int16_t ref = 0;
    Movie movie = OpenMovie(path_, fsRdPerm, &ref);
    ASSERT_NE(movie, nullptr);
    const auto copy = folder_ / "copy.mov";
    ASSERT_EQ(SaveMovieAs(movie, copy), noErr);
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    const auto streams = ProbeStreams(copy);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("nb_read_frames"), std::to_string(kFrames));
    // Every picture decoded, as stored: a program stream times only some.
    EXPECT_EQ(PassthroughFrameChecksums(copy, false), PassthroughFrameChecksums(path_, false));
    // And it opens again in our own reader.
    Movie again = OpenMovie(copy, fsRdPerm, &ref);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetMediaSampleCount(GetTrackMedia(GetMovieIndTrack(again, 1))), kFrames);
    DisposeMovie(again);
    (void)CloseMovieFile(ref);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignContainer,
    ::testing::Values(
        ContainerCase{
            "MotionJpegAvi", "m.avi", {"-c:v", "mjpeg", "-q:v", "3"}, FOUR_CC("jpeg"), true},
        ContainerCase{"H264Avi",
                      "h.avi",
                      {"-c:v", "libx264", "-g", "5", "-pix_fmt", "yuv420p"},
                      FOUR_CC("avc1"),
                      false},
        ContainerCase{"Mpeg4Avi",
                      "p.avi",
                      {"-c:v", "mpeg4", "-g", "5", "-bf", "2", "-q:v", "3"},
                      FOUR_CC("mp4v"),
                      true},
        ContainerCase{"H264Matroska",
                      "h.mkv",
                      {"-c:v", "libx264", "-g", "5", "-pix_fmt", "yuv420p"},
                      FOUR_CC("avc1"),
                      true},
        ContainerCase{"Vp8WebM",
                      "v.webm",
                      {"-c:v", "libvpx", "-g", "5", "-b:v", "1M"},
                      FOUR_CC("vp08"),
                      true},
        ContainerCase{"Mpeg2TransportStream",
                      "m.ts",
                      {"-c:v", "mpeg2video", "-g", "5", "-bf", "2", "-q:v", "3"},
                      FOUR_CC("m2v1"),
                      false},
        // AVI gives B-pictures a time and the others none: they are shown
        // in the order their picture order counts give.
        ContainerCase{"H264AviWithBFrames",
                      "b.avi",
                      {"-c:v", "libx264", "-g", "5", "-bf", "2", "-pix_fmt", "yuv420p"},
                      FOUR_CC("avc1"),
                      false},
        ContainerCase{"H264TransportStream",
                      "h.ts",
                      {"-c:v", "libx264", "-g", "5", "-pix_fmt", "yuv420p"},
                      FOUR_CC("avc1"),
                      false},
        // An MPEG program stream times only some pictures (a packet without
        // a time of its own follows the one before in decode order).
        ContainerCase{
            "H264ProgramStreamWithBFrames",
            "b.mpg",
            {"-c:v", "libx264", "-g", "5", "-bf", "3", "-pix_fmt", "yuv420p", "-f", "mpeg"},
            FOUR_CC("avc1"),
            false},
        ContainerCase{"Mpeg2ProgramStream",
                      "m.mpg",
                      {"-c:v", "mpeg2video", "-g", "5", "-bf", "2", "-q:v", "3", "-f", "mpeg"},
                      FOUR_CC("m2v1"),
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// Saving in place would write a movie atom into a file of another format
// and spoil it: it is refused, and the file stays as it was.
TEST(ForeignContainerSave, InPlaceIsRefusedAndTheFileIsUntouched) {
    ScratchFolder folder;
    const auto path = folder / "m.avi";
    ASSERT_EQ(
        RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                              "-frames:v", "5", "-c:v", "mjpeg", path.string()})
            .exitCode,
        0);
    const std::vector<std::uint8_t> before = ReadWholeFile(path);
    std::int16_t ref = 0;
    // Opened for writing as well, so the refusal below is not for want of permission.
    Movie movie = OpenMovie(path, fsRdWrPerm, &ref);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(UpdateMovieResource(movie, ref, 0, nullptr), invalidMovie);
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    // Compared after the movie and file are closed, so anything written on closing would show too.
    EXPECT_EQ(ReadWholeFile(path), before);
}

struct DamageCase {
    const char* name;
    double keep;  // the part of the file kept
    bool noise;   // the rest overwritten with noise instead of cut off
};

// Truncated or scrambled files of each container: an error or a movie
// whose every frame can be asked for, never a crash.
class DamagedContainer : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedContainer, OpensWithAnErrorOrDrawsWithoutFault) {
    ScratchFolder folder;
    for (const char* file : {"x.avi", "x.mkv", "x.ts"}) {
        const auto path = folder / file;
        ASSERT_EQ(
            RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                                  "-frames:v", "20", "-c:v", "libx264", "-g", "5", path.string()})
                .exitCode,
            0);
        std::vector<std::uint8_t> bytes = ReadWholeFile(path);
        DamageEnd(bytes, GetParam().keep, GetParam().noise, 12345);
        WriteWholeFile(path, bytes);
        std::int16_t ref = 0;
        OSErr err = noErr;
        Movie movie = OpenMovie(path, fsRdPerm, &ref, &err);
        if (movie == nullptr) {
            EXPECT_NE(err, noErr) << file;
            continue;
        }
        Media media = GetTrackMedia(GetMovieIndTrack(movie, 1));
        ASSERT_NE(media, nullptr) << file;
        EXPECT_GT(GetMediaSampleCount(media), 0) << "never an empty track: " << file;
        MovieRect box;
        GetMovieBox(movie, &box);
        GWorldPtr world = nullptr;
        ASSERT_EQ(NewGWorld(&world, 32, &box, nullptr, nullptr, 0), noErr);
        SetMovieGWorld(movie, world, nullptr);
        for (TimeValue t = 0; t < GetMovieDuration(movie); t += GetMovieTimeScale(movie) / 10) {
            SetMovieTimeValue(movie, t);
            (void)DrawMovieFrame(movie);
        }
        DisposeGWorld(world);
        DisposeMovie(movie);
        (void)CloseMovieFile(ref);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedContainer,
                         ::testing::Values(DamageCase{"CutInHalf", 0.5, false},
                                           DamageCase{"CutAfterTheHeader", 0.05, false},
                                           DamageCase{"NoiseAfterAQuarter", 0.25, true},
                                           DamageCase{"NoiseAfterTheHeader", 0.02, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that no reader takes is refused as before.
TEST(ForeignContainerRefused, TextAndEmptyFilesAreNoMovies) {
    ScratchFolder folder;
    // The names end like real containers, so being refused shows that the content decides and not
    // the extension.
    WriteWholeFile(folder / "notes.avi", std::vector<std::uint8_t>(4000, 'a'));
    WriteWholeFile(folder / "empty.mkv", {});
    for (const char* file : {"notes.avi", "empty.mkv"}) {
        std::int16_t ref = 0;
        OSErr err = noErr;
        // Both signs of refusal are checked, since a caller may look at either the movie or the
        // error.
        EXPECT_EQ(OpenMovie(folder / file, fsRdPerm, &ref, &err), nullptr) << file;
        EXPECT_NE(err, noErr) << file;
    }
}

}  // namespace
