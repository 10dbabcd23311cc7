// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The direct conversion and the one through bitmaps give the same movie,
// which ffmpeg decodes to exactly the clip's pixels at every width.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quicktime/files/file_specs.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/kvdconvert.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

// The clip's pixels widened, as ffmpeg's rgb24 gives them.
std::string ExpectedFrames(const TestClipSpec& spec) {
    // Goes frame by frame, row by row, three bytes a pixel with no padding, which is the layout of
    // ffmpeg's rawvideo output, so the two can be compared as plain strings.
    std::string out;
    for (std::uint32_t f = 0; f < spec.frames; ++f)
        for (std::uint32_t y = 0; y < spec.height; ++y)
            for (std::uint32_t x = 0; x < spec.width; ++x) {
                std::uint16_t p = TestClipPixel(spec, x, y, f);
                // The pixel holds 5 bits of red, 6 of green and 5 of blue. Widening shifts them up
                // and leaves the low bits zero, so 0xFFFF becomes 248, 252, 248 and not 255 three
                // times.
                out += static_cast<char>((p >> 11) << 3);
                out += static_cast<char>(((p >> 5) & 0x3F) << 2);
                out += static_cast<char>((p & 0x1F) << 3);
            }
    return out;
}

// Every sample's bytes and place in the tables, as the engine reads them.
struct MovieContent {
    TimeScale movieScale = 0, mediaScale = 0;
    TimeValue duration = 0;
    std::vector<std::vector<std::uint8_t>> descriptions;
    std::vector<std::vector<std::uint8_t>> samples;
    std::vector<std::uint32_t> durations;
    // Compares every field in turn, so a field added to this struct joins the check of the two
    // ways by itself.
    bool operator==(const MovieContent&) const = default;
};

// Reads a movie through the engine, which must already be started, as the suite's set-up does.
// Failures are recorded with EXPECT since the function returns a value.
MovieContent ReadContent(const std::string& path) {
    MovieContent c;
    FileSpec spec;
    EXPECT_EQ(NativePathNameToFSSpec(path.c_str(), &spec, 0), noErr);
    std::int16_t ref = 0;
    EXPECT_EQ(OpenMovieFile(&spec, &ref, fsRdPerm), noErr);
    Movie movie = nullptr;
    EXPECT_EQ(NewMovieFromFile(&movie, ref, nullptr, nullptr, 0, nullptr), noErr);
    // Gives back empty content. Two movies that both fail to open would compare equal, but the
    // failed expectation above and the sample count in the test still show it.
    if (movie == nullptr) return c;
    c.movieScale = GetMovieTimeScale(movie);
    c.duration = GetMovieDuration(movie);
    // Tracks are numbered from 1. Only the first track is looked at, so a further one would go
    // unnoticed.
    Media media = GetTrackMedia(GetMovieIndTrack(movie, 1));
    c.mediaScale = GetMediaTimeScale(media);
    for (const SampleDescription& d : media->samples.descriptions())
        c.descriptions.push_back(d.bytes);
    // The bytes are copied out while the movie and its file are still open, because the media goes
    // away with its movie.
    for (std::size_t i = 0; i < media->samples.count(); ++i) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(media->samples.ReadSample(i, bytes), noErr);
        c.samples.push_back(bytes);
        c.durations.push_back(media->samples.Duration(i));
    }
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    return c;
}

class ConversionWays : public ::testing::TestWithParam<TestClipSpec> {
  protected:
    // The engine is started once for the whole suite, in this order, and shut down in the reverse
    // order below.
    static void SetUpTestSuite() {
        ASSERT_EQ(InitializeQTML(0), noErr);
        ASSERT_EQ(EnterMovies(), noErr);
    }
    static void TearDownTestSuite() {
        ExitMovies();
        TerminateQTML();
    }
};

TEST_P(ConversionWays, GiveTheSameMovieThatDecodesToTheClipsPixels) {
    ScratchFolder folder;
    const TestClipSpec spec = GetParam();
    const int width = spec.width;
    const std::string clip = MakeClipFile(folder.path(), spec);
    const std::string direct = (folder / "direct.mov").string();
    const std::string viaBitmaps = (folder / "bitmaps.mov").string();
    ProcessResult r = RunProcess(KvdconvertPath(), {"-o", direct, clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunProcess(KvdconvertPath(), {"--via-bitmaps", "-o", viaBitmaps, clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const MovieContent a = ReadContent(direct), b = ReadContent(viaBitmaps);
    EXPECT_EQ(a.samples.size(), spec.frames);
    EXPECT_TRUE(a == b) << "the two ways give different movies";

    ProcessResult probe =
        RunProcess("ffprobe", {"-v", "error", "-show_entries", "stream=codec_tag_string,pix_fmt",
                               "-of", "default=nw=1", direct});
    // 24-bit rows where every reader agrees on them, else 32-bit ARGB.
    const char* format = width % 4 == 0 ? "rgb24" : "argb";
    EXPECT_EQ(probe.out, std::string("codec_tag_string=raw \npix_fmt=") + format + "\n");
    ProcessResult decoded =
        RunProcess("ffmpeg", {"-v", "error", "-i", direct, "-fps_mode", "passthrough", "-f",
                              "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_TRUE(decoded.out == ExpectedFrames(spec)) << "ffmpeg decodes other pixels";
}

// Images exported straight from the clip, with no movie file between, are
// exactly the clip's pixels in the lossless formats at every width (24-bit
// and 32-bit frames, padded rows), one image a frame, and nothing else is
// left beside them.
TEST_P(ConversionWays, ImagesExportedFromTheClipDecodeToItsPixels) {
    const TestClipSpec spec = GetParam();
    for (const char* extension : {"png", "bmp"}) {
        SCOPED_TRACE(extension);
        ScratchFolder folder;
        const std::string clip = MakeClipFile(folder.path(), spec);
        const std::string images = (folder / "images").string();
        fs::create_directory(images);
        ProcessResult r = RunProcess(
            KvdconvertPath(), {"--format", extension, "-o", images + "/f." + extension, clip});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(std::size_t(std::distance(fs::directory_iterator(images), {})), spec.frames);
        ProcessResult decoded =
            RunProcess("ffmpeg", {"-v", "error", "-i", images + "/f%d." + extension, "-f",
                                  "rawvideo", "-pix_fmt", "rgb24", "-"});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
        EXPECT_TRUE(decoded.out == ExpectedFrames(spec)) << "ffmpeg decodes other pixels";
    }
}

// Every width from 1 to 9 and past 100, in clips of 3 frames; then clips of
// more frames than the direct way reads at once, with records that hold
// only their pixels, a little more, and far more than their pixels.
std::vector<TestClipSpec> Clips() {
    std::vector<TestClipSpec> clips;
    // The widths give every remainder of a division by 4, both small and large, so each case of
    // row padding occurs.
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 101, 102, 103})
        for (int h : {1, 7}) clips.push_back({std::uint16_t(w), std::uint16_t(h), 3, 15.0, 0, 0});
    // A record size of 0 stands for just the pixels, here 38400 bytes. The other two are 39400 and
    // 115200, whose surplus must not reach the movie.
    for (std::uint32_t record : {0u, 2u * 160 * 120 + 1000, 3u * 2 * 160 * 120})
        clips.push_back({160, 120, 40, 15.0, record, 0});
    // Joins the two difficulties: an odd width, and 6 surplus bytes in each of 40 records (1442 of
    // pixels, 1448 in all).
    clips.push_back({103, 7, 40, 15.0, 2 * 103 * 7 + 6, 0});
    return clips;
}

// The record size belongs in the name because three clips are all 160x120x40, and gtest does not
// accept the same name twice.
INSTANTIATE_TEST_SUITE_P(Clips, ConversionWays, ::testing::ValuesIn(Clips()), [](const auto& info) {
    const TestClipSpec& c = info.param;
    return std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
           std::to_string(c.frames) + "_record" + std::to_string(c.frameByteCount);
});

}  // namespace
