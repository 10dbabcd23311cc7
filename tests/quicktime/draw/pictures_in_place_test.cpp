// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures drawn at their own size are converted straight into the port's
// pixels where its rows have room for the converter's vector writes, and
// drawn from a picture of their own where they have not: either way every
// pixel is FFmpeg's own, and no pixel of the port outside the movie's box
// changes.
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "quicktime/draw/movie_drawing.h"
#include "quicktime/draw/ports.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

constexpr int kFrames = 4;
const QRgb kAround = qRgb(9, 180, 7);

// The port as a window's surface: a plain image, rows unpadded.
class PlainSurface final : public PortSurface {
  public:
    explicit PlainSurface(QSize size) : image_(size, QImage::Format_RGB32) {}
    QImage* Pixels() override { return &image_; }
    QImage image_;
};

enum class PortKind { Offscreen, Plain };

struct PortCase {
    const char* name;
    PortKind kind;
    int extraWidth;   // port pixels right of the box
    int extraHeight;  // and below it
    int left, top;    // the box's place
};

// Where conversion in place is taken and where it is not: the offscreen
// port is padded; a plain image is when the box leaves room on its right;
// a box at a place whose rows start off a 16-byte boundary never is.
const PortCase kPorts[] = {
    {"OffscreenOfTheMovieSize", PortKind::Offscreen, 0, 0, 0, 0},
    {"OffscreenWithRoomAround", PortKind::Offscreen, 37, 5, 8, 3},
    {"PlainOfTheMovieSize", PortKind::Plain, 0, 0, 0, 0},
    {"PlainWithRoomOnTheRight", PortKind::Plain, 40, 2, 0, 0},
    {"PlainWithLittleRoomOnTheRight", PortKind::Plain, 3, 0, 4, 1},
    {"PlainAtAnOddPlace", PortKind::Plain, 40, 4, 3, 2},
};

struct WidthCase {
    int width;
    int height;
    const char* pixelFormat;  // 4:2:0 takes no odd width
};

// Widths on each side of a vector's, and a picture large enough to decode
// in frame threads.
const WidthCase kWidths[] = {{48, 16, "yuv420p"}, {50, 16, "yuv420p"}, {58, 16, "yuv420p"},
                             {64, 16, "yuv420p"}, {51, 16, "yuv444p"}, {426, 240, "yuv420p"}};

using Case = std::tuple<PortCase, WidthCase>;

void PrintTo(const Case& c, std::ostream* out) {
    *out << std::get<0>(c).name << ", " << std::get<1>(c).width << "x" << std::get<1>(c).height;
}

Movie OpenMovie(const std::filesystem::path& path) {
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
    std::int16_t ref = 0;
    if (OpenMovieFile(&spec, &ref, fsRdPerm) != noErr) return nullptr;
    Movie movie = nullptr;
    std::int16_t id = 0;
    (void)NewMovieFromFile(&movie, ref, &id, nullptr, newMovieActive, nullptr);
    (void)CloseMovieFile(ref);
    return movie;
}

// The first place where the port differs from what it should show: the
// reference frame inside the box, kAround everywhere else; empty when none.
std::string FirstDifference(const QImage& port, QRect box, const char* reference) {
    for (int y = 0; y < port.height(); ++y)
        for (int x = 0; x < port.width(); ++x) {
            QRgb want = kAround;
            if (box.contains(x, y)) {
                const auto* p = reinterpret_cast<const unsigned char*>(reference) +
                                3 * ((y - box.top()) * box.width() + (x - box.left()));
                want = qRgb(p[0], p[1], p[2]);
            }
            if (port.pixel(x, y) != want)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return {};
}

class PicturesInPlace : public ::testing::TestWithParam<Case> {};

TEST_P(PicturesInPlace, EveryPixelIsFfmpegsAndNothingAroundChanges) {
    const auto& [portCase, widthCase] = GetParam();
    const int width = widthCase.width;
    const int height = widthCase.height;
    ScratchFolder folder;
    const auto path = folder / "movie.mov";
    const ProcessResult made = RunProcess(
        "ffmpeg",
        {"-v", "error", "-f", "lavfi", "-i",
         "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=10",
         "-frames:v", std::to_string(kFrames), "-c:v", "libx264", "-g", "2", "-pix_fmt",
         widthCase.pixelFormat, path.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ProcessResult reference =
        RunProcess("ffmpeg", {"-v", "error", "-i", path.string(), "-fps_mode", "passthrough", "-f",
                              "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const std::size_t frameBytes = std::size_t(width) * height * 3;
    ASSERT_EQ(reference.out.size(), frameBytes * kFrames);

    Movie movie = OpenMovie(path);
    ASSERT_NE(movie, nullptr);
    const QSize portSize(portCase.left + width + portCase.extraWidth,
                         portCase.top + height + portCase.extraHeight);
    GWorldPtr world = nullptr;
    std::shared_ptr<PlainSurface> plain;
    if (portCase.kind == PortKind::Offscreen) {
        const MovieRect bounds{0, 0, std::int16_t(portSize.height()),
                               std::int16_t(portSize.width())};
        ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    } else {
        plain = std::make_shared<PlainSurface>(portSize);
        world = NewPortForSurface(plain);
    }
    ASSERT_NE(world, nullptr);
    QImage& pixels = *GetPortPixels(world);
    SetMovieGWorld(movie, world, nullptr);
    const QRect box(portCase.left, portCase.top, width, height);
    const MovieRect movieBox{std::int16_t(box.top()), std::int16_t(box.left()),
                             std::int16_t(box.top() + height), std::int16_t(box.left() + width)};
    SetMovieBox(movie, &movieBox);
    const TimeScale scale = GetMovieTimeScale(movie);
    // In order, again (drawn from what the decoder holds), and back.
    for (int frame : {0, 1, 1, 2, 3, 0}) {
        pixels.fill(kAround);
        SetMovieTimeValue(movie, TimeValue((2 * frame + 1) * scale / 20));
        ASSERT_EQ(DrawMovieFrame(movie), noErr) << "frame " << frame;
        const std::string differs =
            FirstDifference(pixels, box, reference.out.data() + frameBytes * frame);
        EXPECT_EQ(differs, "") << "frame " << frame;
    }
    DisposeMovie(movie);
    DisposePort(world);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(std::get<0>(info.param).name) +
           std::to_string(std::get<1>(info.param).width);
}

INSTANTIATE_TEST_SUITE_P(Ports, PicturesInPlace,
                         ::testing::Combine(::testing::ValuesIn(kPorts),
                                            ::testing::ValuesIn(kWidths)),
                         CaseName);

}  // namespace
