// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kvdconvert's export options: each format written and read back by
// ffprobe, hinted movies and their session description, and the option
// combinations it refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "support/kvdconvert.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace {

// Runs kvdconvert on a small six-frame clip in a scratch folder and judges it by exit status,
// printed text and the files left behind. Clip writes the source each test converts, and CodecOf
// asks ffprobe what the result holds. Two tables drive the parameterised tests, one of formats
// that must succeed and one of option sets that must be refused. The tests between them cover
// hinted movies, their session description and the replacing of an existing export.
std::string Clip(const ScratchFolder& folder) {
    const std::string path = (folder / "walk.kvd").string();
    std::string problem;
    EXPECT_TRUE(WriteTestClip(TestClipSpec{32, 24, 6, 10.0, 0, 0}, path, problem)) << problem;
    return path;
}

// The exit status is not looked at: when ffprobe prints nothing the answer is empty, which matches
// no expected codec. The trailing line end is cut so that the name compares exactly.
std::string CodecOf(const std::filesystem::path& path) {
    ProcessResult r =
        RunProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                               "stream=codec_name", "-of", "csv=p=0", path.string()});
    std::string codec = r.out;
    while (!codec.empty() && (codec.back() == '\n' || codec.back() == '\r')) codec.pop_back();
    return codec;
}

// The optional output name comes last with a default, so rows that let kvdconvert choose the name
// can leave it out.
struct FormatCase {
    const char* name;
    std::vector<std::string> options;
    const char* written;  // the file ffprobe reads, in the scratch folder
    const char* codec;
    const char* outputName = nullptr;  // given with -o, in the scratch folder
};

class KvdconvertFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(KvdconvertFormat, WritesTheFormatBesideTheClipAndNoMovieBesideIt) {
    ScratchFolder folder;
    std::vector<std::string> args = GetParam().options;
    // The name is made a full path in the scratch folder, as a bare one would be taken from the
    // test's working directory.
    if (GetParam().outputName != nullptr) {
        args.push_back("-o");
        args.push_back((folder / GetParam().outputName).string());
    }
    args.push_back(Clip(folder));
    ProcessResult r = Kvdconvert(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CodecOf(folder / GetParam().written), GetParam().codec);
    // The converted movie was only a step: nothing else is left.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// Images are numbered from 1, so walk6.jpg exists only if the last of the six frames was written.
// ffprobe names JPEG stills mjpeg, the same as the video in the AVI.
const FormatCase kFormats[] = {
    {"Mpeg4", {"--format", "mp4"}, "walk.mp4", "h264"},
    {"Mpeg4AtAQuality", {"--format", "mp4", "--quality", "30"}, "walk.mp4", "h264"},
    {"Avi", {"--format", "avi"}, "walk.avi", "mjpeg"},
    {"PngImages", {"--format", "png"}, "walk1.png", "png"},
    {"JpegImages", {"--format", "jpeg"}, "walk6.jpg", "mjpeg"},
    {"BmpImages", {"--format", "bmp"}, "walk1.bmp", "bmp"},
    {"NamedByO", {"--format", "mp4"}, "holiday.m4v", "h264", "holiday.m4v"},
};

INSTANTIATE_TEST_SUITE_P(Export, KvdconvertFormat, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KvdconvertHint, WritesAHintedMovieWhoseSessionDescriptionSdpPrints) {
    ScratchFolder folder;
    const std::string clip = Clip(folder);
    ProcessResult r = Kvdconvert({"--hint", "--packet-size", "600", clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ProcessResult sdp = Kvdconvert({"--sdp", (folder / "walk.mov").string()});
    ASSERT_EQ(sdp.exitCode, 0) << sdp.err;
    // A search backwards from position 0 can match only at the very start, so this checks that the
    // description begins with the version line.
    EXPECT_EQ(sdp.out.rfind("v=0\r\n", 0), 0u) << sdp.out;
    // Payload type 96 has no fixed meaning in RTP; the rtpmap line checked next ties it to raw
    // video with a 90000 Hz clock.
    EXPECT_NE(sdp.out.find("m=video 0 RTP/AVP 96\r\n"), std::string::npos) << sdp.out;
    EXPECT_NE(sdp.out.find("a=rtpmap:96 raw/90000"), std::string::npos) << sdp.out;
    // Hinting leaves the picture track as it was, still uncompressed.
    EXPECT_EQ(CodecOf(folder / "walk.mov"), "rawvideo");
}

TEST(KvdconvertHint, AMovieWithoutHintsHasNoSessionDescription) {
    ScratchFolder folder;
    ASSERT_EQ(Kvdconvert({Clip(folder)}).exitCode, 0);
    ProcessResult sdp = Kvdconvert({"--sdp", (folder / "walk.mov").string()});
    EXPECT_EQ(sdp.exitCode, 1);
    EXPECT_TRUE(sdp.out.empty());
}

TEST(KvdconvertExport, AnExistingExportIsReplacedOnlyWithF) {
    ScratchFolder folder;
    const std::string clip = Clip(folder);
    // Three bytes that are no movie show both outcomes: unchanged after the refusal, and readable
    // as h264 once -f has replaced them.
    WriteWholeFile(folder / "walk.mp4", {1, 2, 3});
    ProcessResult r = Kvdconvert({"--format", "mp4", clip});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ReadWholeFile(folder / "walk.mp4"), (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_EQ(Kvdconvert({"-f", "--format", "mp4", clip}).exitCode, 0);
    EXPECT_EQ(CodecOf(folder / "walk.mp4"), "h264");
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> options;
};

class KvdconvertRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(KvdconvertRefuses, WithAPointerToTheUsageAndWritesNothing) {
    ScratchFolder folder;
    std::vector<std::string> args = GetParam().options;
    args.push_back(Clip(folder));
    ProcessResult r = Kvdconvert(args);
    // Wrong usage ends with 2, apart from the 1 that a refused overwrite gives.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("kvdconvert --help"), std::string::npos) << r.err;
    // The one entry counted is the clip itself, so even a leftover temporary file would fail this.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// The clip's path is added after these options, so in the row with a bare --format it is the
// argument that follows. 52 is one past H.264's highest quantizer, 51.
const RefusedCase kRefused[] = {
    {"AnUnknownFormat", {"--format", "gif"}},
    {"AFormatWithoutItsName", {"--format"}},
    {"QualityForAMovie", {"--quality", "10"}},
    {"QualityBeyondH264", {"--format", "mp4", "--quality", "52"}},
    {"QualityBelowJpeg", {"--format", "avi", "--quality", "1"}},
    {"QualityThatIsNotANumber", {"--format", "mp4", "--quality", "good"}},
    {"PacketSizeWithoutHint", {"--packet-size", "1000"}},
    {"PacketSizeTooSmall", {"--hint", "--packet-size", "20"}},
    {"HintIntoAnotherFormat", {"--hint", "--format", "mp4"}},
};

INSTANTIATE_TEST_SUITE_P(Export, KvdconvertRefuses, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
