// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kvdconvert CLIP.kvd: the movie it writes, checked by ffprobe and ffmpeg.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "support/kvdconvert.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

// Converts small generated clips with the built kvdconvert and judges the movies from outside,
// with ffprobe for the stream's properties and ffmpeg for the decoded pixels. Probe and
// DecodedFrames also expect those tools to succeed, so an unreadable movie fails the test at once.
// ExpectedFrames computes the same bytes from the clip's own pixel pattern, for an exact
// comparison. The fixture checks after each test, refusals included, that the work folder is
// empty. Failures are checked for exit status, message and the absence of a movie.
std::string Probe(const std::string& movie, const std::string& entries) {
    ProcessResult r = RunProcess("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                             entries, "-of", "default=nw=1", movie});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// The frames as ffmpeg decodes them, RGB 24 bits each.
std::string DecodedFrames(const std::string& movie) {
    // The final "-" sends the raw frames to standard output, without headers or padding, so the
    // result is width x height x 3 bytes for each frame.
    ProcessResult r = RunProcess(
        "ffmpeg", {"-v", "error", "-i", movie, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// What the frames must look like: the clip's 5-6-5 pixels widened.
std::string ExpectedFrames(const TestClipSpec& spec, std::uint32_t frames) {
    // Bytes are appended frame by frame, row by row from the top and left to right, the order of
    // ffmpeg's raw video.
    std::string out;
    for (std::uint32_t f = 0; f < frames; ++f)
        for (std::uint32_t y = 0; y < spec.height; ++y)
            for (std::uint32_t x = 0; x < spec.width; ++x) {
                std::uint16_t p = TestClipPixel(spec, x, y, f);
                // Widening shifts zeros into the low bits and does not repeat the high ones: a
                // pixel of 0xFFFF becomes 248, 252, 248, not 255 three times.
                out += static_cast<char>((p >> 11) << 3);
                out += static_cast<char>(((p >> 5) & 0x3F) << 2);
                out += static_cast<char>((p & 0x1F) << 3);
            }
    return out;
}

// Conversions write their frame bitmaps into a private folder under
// TMPDIR; each test points TMPDIR at a scratch folder and checks that
// nothing is left there.
class KvdconvertMovie : public KvdconvertScratch {
  protected:
    // Runs after failed tests too, and also for the fixtures derived from this one.
    void TearDown() override { EXPECT_TRUE(fs::is_empty(tmp_)) << "a work folder was left behind"; }
};

TEST_F(KvdconvertMovie, HasOneVideoTrackOfTheClipsFramesAtItsWholeFrameRate) {
    // 29.97 is chosen because it is not whole: the movie takes 29 units a second and gives each
    // frame one unit, so 12 frames last 12 units.
    TestClipSpec spec{64, 48, 12, 29.97, 0, 0};
    std::string clip = MakeClipFile(folder_.path(), spec, "walk.kvd");
    ProcessResult r = Kvdconvert({clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string movie = (folder_.path() / "walk.mov").string();
    EXPECT_NE(r.out.find(movie), std::string::npos) << r.out;

    // Unlike Probe, this call selects no stream type, so a sound track or a second video track
    // would add a line.
    ProcessResult streams = RunProcess(
        "ffprobe", {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", movie});
    EXPECT_EQ(streams.out, "video\n");
    // ffprobe prints the fields in its own order, not the order asked for, which is why nb_frames
    // comes last. The tag is four characters long, so "raw" ends in a space.
    EXPECT_EQ(Probe(movie, "stream=codec_tag_string,width,height,nb_frames,time_base,duration_ts"),
              "codec_tag_string=raw \nwidth=64\nheight=48\ntime_base=1/29\nduration_ts=12\n"
              "nb_frames=12\n");
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 110,592 bytes.
    EXPECT_TRUE(DecodedFrames(movie) == ExpectedFrames(spec, 12)) << "decoded frames differ";
}

TEST_F(KvdconvertMovie, IsFastStartAndSelfContained) {
    std::string clip = MakeClipFile(folder_.path(), {32, 16, 5, 15.0, 0, 0}, "a.kvd");
    ASSERT_EQ(Kvdconvert({clip}).exitCode, 0);
    // With the clip gone, decoding can succeed only if the movie holds the frames itself and does
    // not refer to the clip.
    fs::remove(clip);
    const std::string movie = (folder_.path() / "a.mov").string();
    std::vector<std::uint8_t> bytes = ReadWholeFile(movie);
    std::string text(bytes.begin(), bytes.end());
    ASSERT_NE(text.find("moov"), std::string::npos);
    // The index must come before the frame data, so that a player reading from the start can begin
    // before it has the whole file.
    EXPECT_LT(text.find("moov"), text.find("mdat"));
    EXPECT_EQ(DecodedFrames(movie).size(), 5u * 32 * 16 * 3);
}

TEST_F(KvdconvertMovie, ConvertsTheWholeFramesOfACutClip) {
    TestClipSpec spec{32, 16, 10, 15.0, 0, 0};
    // A frame takes 32 x 16 x 2 = 1,024 bytes, so ten take 10,240. Cutting 3,082 leaves 7,158,
    // which is six whole frames and part of a seventh; the part is dropped.
    spec.cutBytes = 3 * 1024 + 10;
    ProcessResult r = Kvdconvert({MakeClipFile(folder_.path(), spec, "cut.kvd")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The shortfall is a warning: it goes to standard error while the exit status stays 0.
    EXPECT_NE(r.err.find("announces 10 frames but the file holds only 6"), std::string::npos);
    EXPECT_EQ(Probe((folder_.path() / "cut.mov").string(), "stream=nb_frames"), "nb_frames=6\n");
}

// One refused clip does not stop the others; the exit status tells.
TEST_F(KvdconvertMovie, ConvertsEveryGoodClipOfSeveralAndReportsTheRefusedOne) {
    std::string a = MakeClipFile(folder_.path(), {16, 16, 2, 15.0, 0, 0}, "a.kvd");
    std::string bad = (folder_.path() / "bad.kvd").string();
    WriteWholeFile(bad, std::vector<std::uint8_t>(100, 0));
    std::string c = MakeClipFile(folder_.path(), {16, 16, 3, 10.0, 0, 0}, "c.kvd");
    fs::path out = folder_.path() / "movies";
    // The bad clip stands between two good ones, so c.mov shows that the run went on after the
    // refusal. The folder given to -d does not exist yet.
    ProcessResult r = Kvdconvert({"-d", out.string(), a, bad, c});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("bad.kvd"), std::string::npos) << r.err;
    EXPECT_EQ(Probe((out / "a.mov").string(), "stream=nb_frames"), "nb_frames=2\n");
    EXPECT_EQ(Probe((out / "c.mov").string(), "stream=nb_frames"), "nb_frames=3\n");
    EXPECT_FALSE(fs::exists(out / "bad.mov"));
}

TEST_F(KvdconvertMovie, ReplacesAnExistingMovieOnlyWhenAsked) {
    std::string clip = MakeClipFile(folder_.path(), {16, 16, 2, 15.0, 0, 0}, "a.kvd");
    const fs::path movie = folder_.path() / "chosen.mov";
    WriteWholeFile(movie, {1, 2, 3});

    ProcessResult r = Kvdconvert({"-o", movie.string(), clip});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("exists already"), std::string::npos) << r.err;
    // The three bytes must be untouched: a refusal that came after opening the target for writing
    // would have emptied it.
    EXPECT_EQ(ReadWholeFile(movie), (std::vector<std::uint8_t>{1, 2, 3}));

    r = Kvdconvert({"-f", "-o", movie.string(), clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Probe(movie.string(), "stream=nb_frames"), "nb_frames=2\n");
}

TEST_F(KvdconvertMovie, NeverWritesTheMovieOverItsOwnClip) {
    std::string clip = MakeClipFile(folder_.path(), {16, 16, 2, 15.0, 0, 0}, "a.kvd");
    const std::vector<std::uint8_t> before = ReadWholeFile(clip);
    // -f allows replacing a file, yet not the clip being read, which would be destroyed by its own
    // conversion.
    ProcessResult r = Kvdconvert({"-f", "-o", clip, clip});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is the clip itself"), std::string::npos) << r.err;
    EXPECT_EQ(ReadWholeFile(clip), before);
}

// A conversion whose files cannot be written in full (the file-size limit
// stands in for a full disk) is reported as a failure and leaves no file.
TEST_F(KvdconvertMovie, AConversionThatRunsOutOfRoomIsReportedAndLeavesNoFile) {
    std::string clip = MakeClipFile(folder_.path(), {16, 16, 200, 15.0, 0, 0}, "a.kvd");
    // Each frame file (822 bytes) fits; the frames together (over 150 kB)
    // do not.
    ProcessResult r = RunProcess("prlimit", {"--fsize=60000", KvdconvertPath(), clip});
    // A write past the limit raises SIGXFSZ, which by default kills the process. Status 1 with a
    // message therefore shows that the failed write was noticed and reported.
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("a read or write failed"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(folder_.path() / "a.mov"));
}

TEST_F(KvdconvertMovie, AMovieThatCannotBeCreatedIsReportedAsSuch) {
    std::string clip = MakeClipFile(folder_.path(), {16, 16, 2, 15.0, 0, 0}, "a.kvd");
    // A missing folder in the path given to -o is an error, whereas the folder given to -d is made
    // when needed.
    const fs::path movie = folder_.path() / "missing" / "a.mov";
    ProcessResult r = Kvdconvert({"-o", movie.string(), clip});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find("cannot write the movie " + movie.string()), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// A clip that must be refused, with a part of the message that tells its reason from the others.
struct RefusedCase {
    const char* name;
    TestClipSpec spec;
    const char* mentions;
};

class KvdconvertMovieRefusal : public KvdconvertMovie,
                               public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(KvdconvertMovieRefusal, WritesNoMovie) {
    std::string clip = MakeClipFile(folder_.path(), GetParam().spec, "x.kvd");
    ProcessResult r = Kvdconvert({clip});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(GetParam().mentions), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(folder_.path() / "x.mov"));
}

// Several cases sit right at a limit: 2147483648 is one more than a signed 32-bit number holds,
// and 32768 is one pixel too wide. A 16 x 16 frame needs 512 bytes, so a record of 100 is too
// small, and cutting 1,436 of 1,536 bytes leaves 100, less than one frame.
INSTANTIATE_TEST_SUITE_P(
    Clips, KvdconvertMovieRefusal,
    ::testing::Values(
        RefusedCase{"RateBelowOne", {16, 16, 2, 0.5, 0, 0}, "below one frame"},
        // The rate as it is, not rounded to look like one.
        RefusedCase{"RateJustBelowOne", {16, 16, 2, 0.9999999, 0, 0}, "(0.9999999) is below one"},
        RefusedCase{"RateInfinite", {16, 16, 2, HUGE_VAL, 0, 0}, "no number of frames"},
        RefusedCase{"RateBeyondATimeScale", {16, 16, 2, 1e30, 0, 0}, "(1e+30) is more than"},
        RefusedCase{"RateJustBeyond", {16, 16, 2, 2147483648.0, 0, 0}, "is more than"},
        RefusedCase{"RecordTooSmall", {16, 16, 2, 15.0, 100, 0}, "too small"},
        RefusedCase{"WiderThanAMovie", {32768, 1, 1, 15.0, 0, 0}, "at most 32767 pixels a side"},
        RefusedCase{"NoFramesAnnounced", {16, 16, 0, 15.0, 0, 0}, "it holds no frames"},
        RefusedCase{"NoWholeFrame", {16, 16, 3, 15.0, 0, 3 * 512 - 100}, "it holds no frames"}),
    [](const auto& info) { return info.param.name; });

TEST_F(KvdconvertMovie, UsageErrors) {
    // Status 2 marks a wrong command line, as opposed to 1 for a clip that failed. The test
    // creates none of the named clips, so the words must be rejected before a file is looked for.
    // The four cases are one movie name for two clips, -o together with -d, -o without its value,
    // and an unknown option.
    EXPECT_EQ(Kvdconvert({"-o", "x.mov", "a.kvd", "b.kvd"}).exitCode, 2);
    EXPECT_EQ(Kvdconvert({"-o", "x.mov", "-d", "dir", "a.kvd"}).exitCode, 2);
    EXPECT_EQ(Kvdconvert({"-o"}).exitCode, 2);
    EXPECT_EQ(Kvdconvert({"-x", "a.kvd"}).exitCode, 2);
}

}  // namespace
