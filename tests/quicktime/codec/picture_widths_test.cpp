// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of every width come out whole: the RGB rows libswscale writes
// are wider than the picture, and the last columns are converted as
// FFmpeg converts them (not left black, not written past the end).
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "codec/damaged_movie.h"
#include "quicktime/codec/video_track_decoder.h"
#include "quicktime/movie/movie_model.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// Encodes a short test movie with ffmpeg for each combination of size, codec and container, then
// compares the engine's pictures with ffmpeg's own decoding of the same file. The reference
// arrives as tightly packed RGB bytes on standard output, while the engine goes through the movie
// reader and one VideoTrackDecoder. Frames are paired by display order and have to match exactly,
// so both sides must convert colours alike. The tables of sizes, codecs and containers feed the
// case list at the end.
struct PictureSize {
    int width;
    int height;
};

struct Codec {
    const char* name;
    // Options for even widths and for odd ones (4:2:0 H.264 takes no odd
    // width: those are made 4:4:4).
    std::vector<std::string> even;
    // Same as `even` for the codecs that take odd widths as they are.
    std::vector<std::string> odd;
};

struct Container {
    const char* name;
    const char* extension;
};

// Every width modulo 16 at a small height, and widths movies come in.
std::vector<PictureSize> Sizes() {
    std::vector<PictureSize> sizes;
    // 48 is a multiple of 16, so widths 48 to 63 give each remainder once.
    for (int rest = 0; rest < 16; ++rest) sizes.push_back({48 + rest, 16});
    for (PictureSize common : {PictureSize{426, 240}, PictureSize{360, 240}, PictureSize{854, 480},
                               PictureSize{1366, 768}, PictureSize{1080, 1920}})
        sizes.push_back(common);
    return sizes;
}

// A group length of 2 makes the three frames include a predicted one as well as key frames. Motion
// JPEG needs no such option, as its frames stand alone.
const Codec kCodecs[] = {
    {"H264",
     {"-c:v", "libx264", "-g", "2", "-pix_fmt", "yuv420p"},
     {"-c:v", "libx264", "-g", "2", "-pix_fmt", "yuv444p"}},
    {"Mpeg4",
     {"-c:v", "mpeg4", "-g", "2", "-bf", "1", "-q:v", "3"},
     {"-c:v", "mpeg4", "-g", "2", "-bf", "1", "-q:v", "3"}},
    {"MotionJpeg",
     {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"},
     {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"}},
};

// The extension also makes ffmpeg choose the container format, since no output format is passed
// when encoding.
const Container kContainers[] = {
    {"Mov", "mov"}, {"Mp4", "mp4"}, {"Avi", "avi"}, {"Matroska", "mkv"}, {"TransportStream", "ts"},
};

constexpr int kFrames = 3;

using WidthCase = std::tuple<PictureSize, Codec, Container>;

// Found through the tuple's element types, which live in this namespace; without it a failure
// would print the tuple's members in raw form.
void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << std::get<1>(c).name << " in " << std::get<2>(c).extension << ", "
         << std::get<0>(c).width << "x" << std::get<0>(c).height;
}

class PictureWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PictureWidths, EveryPixelIsFfmpegsOwn) {
    const auto& [size, codec, container] = GetParam();
    ScratchFolder folder;
    const auto path = folder / (std::string("movie.") + container.extension);
    std::vector<std::string> args = {"-v",
                                     "error",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc=size=" + std::to_string(size.width) + "x" +
                                         std::to_string(size.height) + ":rate=10",
                                     "-frames:v",
                                     std::to_string(kFrames)};
    // A width of 49 takes the odd list, which for H.264 means yuv444p.
    const std::vector<std::string>& encode = size.width % 2 == 0 ? codec.even : codec.odd;
    args.insert(args.end(), encode.begin(), encode.end());
    args.push_back(path.string());
    const ProcessResult made = RunProcess("ffmpeg", args);
    ASSERT_EQ(made.exitCode, 0) << made.err;

    // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, which would
    // break the pairing by index.
    const ProcessResult reference =
        RunProcess("ffmpeg", {"-v", "error", "-i", path.string(), "-fps_mode", "passthrough", "-f",
                              "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    // The reference rows have no padding: at 50x16 a row is 150 bytes, a frame 2400 and the whole
    // output 7200.
    const std::size_t row = std::size_t(size.width) * 3;
    const std::size_t frameBytes = row * std::size_t(size.height);
    // Fatal, because the comparison below indexes this output without further bounds checks.
    ASSERT_EQ(reference.out.size(), frameBytes * kFrames);

    Movie movie = OpenMovieForDecoding(path);
    ASSERT_NE(movie, nullptr);
    const Media media =
        GetTrackMedia(GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType));
    ASSERT_NE(media, nullptr);
    // Display order is also the order in which ffmpeg writes the reference frames.
    const std::vector<TimeValue64> times = PresentationTimes(media->samples);
    ASSERT_EQ(times.size(), std::size_t(kFrames));
    // One decoder serves all frames, so the later ones also test the state it carries over.
    VideoTrackDecoder decoder;
    for (int frame = 0; frame < kFrames; ++frame) {
        QImage picture;
        ASSERT_EQ(decoder.PictureAt(*media, times[frame], picture), noErr) << "frame " << frame;
        ASSERT_EQ(picture.size(), QSize(size.width, size.height));
        // RGB888 has the same byte order as rgb24, but QImage pads its rows to four bytes (147
        // becomes 148 at width 49), so the comparison goes row by row.
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        const char* expected = reference.out.data() + frameBytes * frame;
        for (int y = 0; y < size.height; ++y) {
            const char* got = reinterpret_cast<const char*>(rgb.constScanLine(y));
            const char* want = expected + row * y;
            if (std::memcmp(got, want, row) == 0) continue;
            // The search needs no limit, because memcmp has just found a difference within the
            // row. Three bytes make a column, so byte 148 is reported as column 49.
            std::size_t x = 0;
            while (got[x] == want[x]) ++x;
            FAIL() << "frame " << frame << " differs first at column " << x / 3 << " of row " << y;
        }
    }
    DisposeMovie(movie);
}

// GoogleTest wants unique names of letters, digits and underscores, hence the container's name and
// not its extension: "H264Mov48x16".
std::string CaseName(const ::testing::TestParamInfo<WidthCase>& info) {
    const PictureSize& size = std::get<0>(info.param);
    return std::string(std::get<1>(info.param).name) + std::get<2>(info.param).name +
           std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Every size in every codec and container, but for Motion JPEG in a
// transport stream, which no reader takes.
std::vector<WidthCase> Cases() {
    std::vector<WidthCase> cases;
    for (const PictureSize& size : Sizes())
        for (const Codec& codec : kCodecs)
            for (const Container& container : kContainers) {
                const std::string extension = container.extension;
                // Wrapping one side in std::string compares the text and not the pointers. With 21
                // sizes and 3 * 5 - 1 = 14 pairs of codec and container, the list holds 294 cases.
                if (codec.name == std::string("MotionJpeg") && extension == "ts") continue;
                cases.emplace_back(size, codec, container);
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Movies, PictureWidths, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
