// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QColor>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/draw/ports.h"
#include "quicktime/movie/movies.h"
#include "shell/command_numbers.h"
#include "shell/window_lookups.h"
#include "support/run_process.h"

// Ctrl+1 with movies of the other containers the engine reads: each opens
// into a movie window that shows its first picture and plays.

namespace {

struct ContainerCase {
    const char* name;
    const char* file;
    std::vector<std::string> encoding;  // ffmpeg's output options
    int tracks;
};

class OtherContainers : public ExportTest, public ::testing::WithParamInterface<ContainerCase> {
  protected:
    // One second of a blue picture, ten frames, with a tone where the
    // encoding keeps sound.
    std::filesystem::path MakeForeignMovie(const ContainerCase& row) {
        const auto path = folder / row.file;
        std::vector<std::string> arguments = {"-v", "error",
                                              "-f", "lavfi",
                                              "-i", "color=c=0x2050d0:size=64x48:rate=10:d=1",
                                              "-f", "lavfi",
                                              "-i", "sine=frequency=440:duration=1"};
        arguments.insert(arguments.end(), row.encoding.begin(), row.encoding.end());
        arguments.push_back(path.string());
        const ProcessResult made = RunProcess("ffmpeg", arguments);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return path;
    }

    void Run(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 10) {
            ticks += 10;
            PumpMessages();
        }
    }
};

TEST_P(OtherContainers, OpenThroughCtrlOneIntoAMovieWindowThatPlays) {
    const ContainerCase& row = GetParam();
    StartProgram();
    const auto movie = MakeForeignMovie(row);
    prompter.ExpectOpenFile(OpenFileReply{true, movie.string()});
    prompter.ExpectExport(ExportReply{});
    Command(kOpenForConversionCommand);
    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr) << row.file;
    EXPECT_EQ(TitleOf(window), row.file);
    ASSERT_TRUE(IsMovieWindow(window));
    Movie opened = Record(window)->movie;
    EXPECT_EQ(GetMovieTrackCount(opened), row.tracks);
    const TimeScale scale = GetMovieTimeScale(opened);
    EXPECT_NEAR(double(GetMovieDuration(opened)) / scale, 1.0, 0.15);
    Rect box{};
    GetMovieBox(opened, &box);
    EXPECT_EQ(box.right - box.left, 64);
    EXPECT_EQ(box.bottom - box.top, 48);

    // It plays: the controller starts it and its time runs on the clock.
    ASSERT_EQ(MCDoAction(ControllerOfWindow(window), mcActionPlay,
                         reinterpret_cast<void*>(std::intptr_t{0x10000})),
              noErr);
    Run(500);
    EXPECT_NE(GetMovieRate(opened), 0);
    const double at = double(GetMovieTime(opened, nullptr)) / scale;
    EXPECT_GT(at, 0.3) << row.file;
    EXPECT_LT(at, 0.7) << row.file;

    // The picture is in the window: blue, as encoded, give or take the
    // codec's rounding.
    const QImage* pixels = GetPortPixels(PortOfWindow(window));
    ASSERT_NE(pixels, nullptr);
    const QColor shown(pixels->pixel(32, 24));
    EXPECT_NEAR(shown.red(), 0x20, 12) << row.file;
    EXPECT_NEAR(shown.green(), 0x50, 12) << row.file;
    EXPECT_NEAR(shown.blue(), 0xd0, 12) << row.file;
}

INSTANTIATE_TEST_SUITE_P(
    Containers, OtherContainers,
    ::testing::Values(
        ContainerCase{"Mpeg4",
                      "beach.mp4",
                      {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"},
                      2},
        ContainerCase{"Avi", "beach.avi", {"-c:v", "mpeg4", "-q:v", "2", "-an"}, 1},
        ContainerCase{"Matroska",
                      "beach.mkv",
                      {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "ac3", "-shortest"},
                      2},
        // The engine reads no Vorbis or Opus sound: a WebM movie is its
        // pictures.
        ContainerCase{"WebM", "beach.webm", {"-c:v", "libvpx", "-b:v", "1M", "-an"}, 1},
        ContainerCase{"TransportStream",
                      "beach.ts",
                      {"-c:v", "mpeg2video", "-q:v", "2", "-c:a", "mp2", "-shortest"},
                      2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
