// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/draw/movie_drawing.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "quicktime/files/file_specs.h"
#include "quicktime/import/movie_import.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// The result of the path conversion is dropped here, so a bad path shows up only in the checks on
// the calls that later take the spec.
FileSpec SpecFor(const std::filesystem::path& path) {
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
    return spec;
}

// Uses EXPECT, not ASSERT, because GoogleTest's fatal checks can only return from a void function.
// After a failed step it therefore carries on and may return null, which the caller has to check.
// The file is closed before the movie is returned, so later drawing cannot go through this ref.
// The caller disposes of the movie.
Movie OpenMovie(const std::filesystem::path& path) {
    const FileSpec spec = SpecFor(path);
    std::int16_t ref = 0;
    EXPECT_EQ(OpenMovieFile(&spec, &ref, fsRdPerm), noErr);
    Movie movie = nullptr;
    std::int16_t id = 0;
    EXPECT_EQ(NewMovieFromFile(&movie, ref, &id, nullptr, newMovieActive, nullptr), noErr);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
    return movie;
}

// An offscreen port of the movie's size that the movie draws into.
struct Offscreen {
    // The box is read first because it sets the port's size. A later change of the movie's box
    // does not resize the port.
    explicit Offscreen(Movie movie) {
        MovieRect box;
        GetMovieBox(movie, &box);
        EXPECT_EQ(NewGWorld(&world, 32, &box, nullptr, nullptr, 0), noErr);
        SetMovieGWorld(movie, world, nullptr);
    }
    ~Offscreen() { DisposeGWorld(world); }
    // Refers to the port's own pixels, not a copy, so a test can also paint over them between two
    // draws.
    QImage& pixels() { return *GetPortPixels(world); }
    GWorldPtr world = nullptr;
};

// The largest and the mean difference of the R, G, B bytes of `drawn`
// from `expected` (rgb24 rows without padding).
void Compare(const QImage& drawn, const std::string& expected, int& maxDiff, double& meanDiff) {
    maxDiff = 0;
    long total = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = drawn.pixel(x, y);
            // Rows follow each other without gaps: in a picture 64 wide, pixel (2, 1) starts at
            // byte 3 * (1 * 64 + 2) = 198. The cast to unsigned matters because a plain char may
            // be signed, and bytes above 127 would then turn negative.
            const auto* e = reinterpret_cast<const unsigned char*>(expected.data()) +
                            3 * (y * drawn.width() + x);
            for (int d : {qRed(p) - e[0], qGreen(p) - e[1], qBlue(p) - e[2]}) {
                maxDiff = std::max(maxDiff, std::abs(d));
                total += std::abs(d);
            }
        }
    // Averages over channels, not pixels: a 64x48 picture has 9216 of them, so a total of 13824
    // gives a mean of 1.5.
    meanDiff = double(total) / (3.0 * drawn.width() * drawn.height());
}

struct CodecCase {
    const char* name;
    const char* file;
    std::vector<std::string> encode;
};

// By name: the bytes of a case with padding between its members are not
// all written.
void PrintTo(const CodecCase& c, std::ostream* out) { *out << c.name; }

// Movies written by FFmpeg's own muxers and encoders, read through our
// movie-file reader, drawn through libavcodec: each frame asked for must be
// the frame FFmpeg itself decodes there.
class CodecMovies : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecMovies, DrawTheFrameAtEachTime) {
    ScratchFolder folder;
    const auto path = folder / GetParam().file;
    std::vector<std::string> args = {
        "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "2"};
    // FFmpeg applies output options to the next output named, so the case's encoder options must
    // come after the input and before the path.
    args.insert(args.end(), GetParam().encode.begin(), GetParam().encode.end());
    args.push_back(path.string());
    const ProcessResult made = RunProcess("ffmpeg", args);
    ASSERT_EQ(made.exitCode, 0) << made.err;

    Movie movie = OpenMovie(path);
    ASSERT_NE(movie, nullptr);
    Offscreen port(movie);
    ASSERT_EQ(port.pixels().size(), QSize(64, 48));
    const TimeScale scale = GetMovieTimeScale(movie);
    // In order, then back to the start of a group and into another.
    for (int frame : {0, 1, 2, 7, 8, 19, 13, 3}) {
        // The frame is picked by its number in decoded output, not by time, so the reference does
        // not depend on the movie's time scale. The backslash keeps the comma inside the
        // expression instead of ending the filter.
        const ProcessResult reference =
            RunProcess("ffmpeg", {"-v", "error", "-i", path.string(), "-vf",
                                  "select=eq(n\\," + std::to_string(frame) + ")", "-frames:v", "1",
                                  "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        ASSERT_EQ(reference.exitCode, 0) << reference.err;
        ASSERT_EQ(reference.out.size(), 64u * 48u * 3u);
        // The middle of the frame's tenth of a second.
        SetMovieTimeValue(movie, TimeValue((2 * frame + 1) * scale / 20));
        ASSERT_EQ(DrawMovieFrame(movie), noErr) << "frame " << frame;
        int maxDiff = 0;
        double meanDiff = 0;
        Compare(port.pixels(), reference.out, maxDiff, meanDiff);
        // Both pictures come from the same encoded file, so encoding loss does not count towards
        // the difference. The two limits catch different errors: every channel off by 2 passes
        // this one but fails the mean.
        EXPECT_LE(maxDiff, 12) << "frame " << frame;
        EXPECT_LE(meanDiff, 1.5) << "frame " << frame;
    }
    DisposeMovie(movie);
}

// A group size of 5 puts key frames at most five apart, so the frames asked for fall in several
// groups. The B-frames of the MPEG-4 case make decoding order differ from showing order, while
// each Motion JPEG picture stands alone.
INSTANTIATE_TEST_SUITE_P(
    Files, CodecMovies,
    ::testing::Values(
        CodecCase{"H264Mov", "x.mov", {"-c:v", "libx264", "-g", "5", "-pix_fmt", "yuv420p"}},
        CodecCase{"H264Mp4", "x.mp4", {"-c:v", "libx264", "-g", "5", "-pix_fmt", "yuv420p"}},
        CodecCase{"Mpeg4Mp4", "y.mp4", {"-c:v", "mpeg4", "-g", "5", "-bf", "2", "-q:v", "3"}},
        CodecCase{"MotionJpegMov", "z.mov", {"-c:v", "mjpeg", "-q:v", "3"}},
        // The Animation decoder reads its pixel depth from the description.
        CodecCase{"AnimationMov", "a.mov", {"-c:v", "qtrle"}},
        CodecCase{"Animation16Mov", "a16.mov", {"-c:v", "qtrle", "-pix_fmt", "rgb555be"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A movie of uncompressed frames imported from images.
class RawMovie : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int n = 1; n <= 3; ++n) {
            QImage image(6, 4, QImage::Format_RGB32);
            image.fill(qRgb(40 * n, 20, 200));
            // The last pixel of the last row differs from the fill, so a flipped picture or a lost
            // edge is noticed. Image 2 is filled with (80, 20, 200) and has (1, 2, 6) here.
            image.setPixel(5, 3, qRgb(1, 2, 3 * n));
            ASSERT_TRUE(image.save(
                QString::fromStdString((folder_ / ("f" + std::to_string(n) + ".bmp")).string())));
        }
        ComponentInstance importer = OpenDefaultComponent(MovieImportType, FOUR_CC("grip"));
        // Only f1.bmp is handed to the importer below; this setting is what brings in f2 and f3 as
        // further frames.
        ASSERT_EQ(MovieImportSetImageSequence(importer, true), noErr);
        // The tests reach the frames by setting the movie time to 0, 1 and 2, so they rely on each
        // frame lasting one unit.
        ASSERT_EQ(MovieImportSetSampleDuration(importer, 1, 10), noErr);
        movie_ = NewMovie(newMovieActive);
        const FileSpec first = SpecFor(folder_ / "f1.bmp");
        ASSERT_EQ(
            MovieImportFile(importer, &first, movie_, nullptr, nullptr, 0, nullptr, 0, nullptr),
            noErr);
        ASSERT_EQ(CloseComponent(importer), noErr);
    }
    // Runs even when a check in SetUp failed, in which case movie_ may still be null. The folder
    // member is destroyed only after this, so it outlives the movie.
    void TearDown() override { DisposeMovie(movie_); }

    ScratchFolder folder_;
    Movie movie_ = nullptr;
};

TEST_F(RawMovie, DrawsEachFrameExactly) {
    Offscreen port(movie_);
    for (int frame = 0; frame < 3; ++frame) {
        SetMovieTimeValue(movie_, frame);
        ASSERT_EQ(DrawMovieFrame(movie_), noErr);
        EXPECT_EQ(port.pixels().pixel(0, 0), qRgb(40 * (frame + 1), 20, 200));
        EXPECT_EQ(port.pixels().pixel(5, 3), qRgb(1, 2, 3 * (frame + 1)));
    }
}

TEST_F(RawMovie, DrawsScaledIntoItsBoxAndNothingOutside) {
    GWorldPtr world = nullptr;
    // The order is top, left, bottom, right: this port is 30 wide and 20 high.
    const MovieRect bounds{0, 0, 20, 30};
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    SetMovieGWorld(movie_, world, nullptr);
    const MovieRect box{2, 4, 10, 16};  // twice the natural size, moved
    SetMovieBox(movie_, &box);
    SetMovieTimeValue(movie_, 1);
    ASSERT_EQ(DrawMovieFrame(movie_), noErr);
    const QImage& pixels = *GetPortPixels(world);
    // The box's first pixel is x 4, y 2, and time 1 shows the second image. The next two checks
    // look just left of the box and just past its bottom right corner, since right 16 and bottom
    // 10 are already outside.
    EXPECT_EQ(pixels.pixel(4, 2), qRgb(80, 20, 200));
    EXPECT_EQ(pixels.pixel(3, 2), qRgb(255, 255, 255));
    EXPECT_EQ(pixels.pixel(16, 10), qRgb(255, 255, 255));
    DisposeGWorld(world);
}

TEST_F(RawMovie, MoviesTaskDrawsOnlyWhenSomethingChanged) {
    Offscreen port(movie_);
    MoviesTask(movie_, 0);
    EXPECT_EQ(port.pixels().pixel(0, 0), qRgb(40, 20, 200));
    // Black serves as a marker: it stays until the movie is drawn again, which shows whether a
    // call to MoviesTask drew.
    port.pixels().fill(Qt::black);
    MoviesTask(movie_, 0);
    EXPECT_EQ(port.pixels().pixel(0, 0), qRgb(0, 0, 0)) << "nothing changed: not drawn";
    // Asks for a redraw with the time unchanged, so the first image must come back.
    ASSERT_EQ(UpdateMovie(movie_), noErr);
    MoviesTask(movie_, 0);
    EXPECT_EQ(port.pixels().pixel(0, 0), qRgb(40, 20, 200));
    SetMovieTimeValue(movie_, 2);
    MoviesTask(movie_, 0);
    EXPECT_EQ(port.pixels().pixel(0, 0), qRgb(120, 20, 200));
}

TEST_F(RawMovie, WithoutAPortOrWithADisposedOneNothingIsDrawn) {
    SetMovieGWorld(movie_, nullptr, nullptr);  // the current port: none
    EXPECT_EQ(DrawMovieFrame(movie_), noErr);
    GWorldPtr world = nullptr;
    const MovieRect bounds{0, 0, 4, 6};
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    SetMovieGWorld(movie_, world, nullptr);
    DisposeGWorld(world);
    // The movie still has the disposed port set, and drawing must report success just as with no
    // port; only a null movie is an error.
    EXPECT_EQ(DrawMovieFrame(movie_), noErr);
    EXPECT_EQ(DrawMovieFrame(nullptr), paramErr);
}

}  // namespace
