// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The movie controller's playback on the real screen, and its drawing.
//
//   bench_controller_playback draw-raw            one frame of a 160 x 120 'raw '
//                                                 movie drawn, many times (target:
//                                                 under a tenth of its frame duration)
//   bench_controller_playback idle [s]            one paused movie window, the loop
//                                                 left alone (target: under 1 % CPU)
//   bench_controller_playback play-raw [s]        a 15 fps 160 x 120 'raw ' movie playing
//                                                 (target: under 10 % of one core)
//   bench_controller_playback play FILE [s]       a movie file playing (a 640 x 480 H.264
//                                                 one at 30 fps: no dropped frames)
//   bench_controller_playback play-av [s]         640 x 480 H.264 at 30 fps with 48 kHz
//                                                 stereo AAC, made by ffmpeg, playing with
//                                                 its sound (30 s; target: no dropped
//                                                 frames, no sound underruns)
//
// Sound goes to SDL's `dummy` device (it takes samples at the device's pace)
// unless SDL_AUDIODRIVER names another.
//
// Run the screen modes under `xvfb-run -a` or on a desktop. Processor time
// comes from getrusage; frames shown are counted from the movie's time after
// each message, with the time each frame's message took (decode and draw).

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/real_screen.h"
#include "measure.h"
#include "quicktime/controller/frame_steps.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/draw/movie_drawing.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/movie_sound.h"
#include "resources/app_resources.h"
#include "support/movie_files.h"
#include "support/raw_movie.h"
#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/system_api.h"
#include "win/window_api.h"

namespace {

using Clock = std::chrono::steady_clock;

// Shared by RunWindow, which sets it, and MovieProc, which reads it. It is null while the window
// is being created and again once the controller is disposed of, so messages arriving at those
// times skip the controller and get only the ordinary window handling.
MovieController theController = nullptr;
constexpr UINT_PTR kEndTimer = 1;

// User and system time of the whole process added together, so decoding or sound work on other
// threads counts too. Only the difference between two calls is used.
double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Each frame lasts 600 / fps time units, 40 at 15 fps; DrawRaw steps the movie's time by the same
// 40. The division is in whole numbers, so fps has to divide 600 for the rate to be exact.
Movie MakeRawMovie(int width, int height, int frames, int fps) {
    // A different picture in every frame, so each one is decoded and drawn.
    return MakeRawVideoMovie(width, height, frames, 600 / fps, [width](int frame, int x, int y) {
        // Three values per pixel, counted row by row. The frame number shifts them by 13 modulo
        // 256, so fewer than 256 frames are all different: the pixel at (1, 0) has p = 3, and its
        // red is 21 in frame 0 and 34 in frame 1.
        const int p = 3 * (y * width + x);
        auto at = [&](int k) { return (((p + k) * 7 + frame * 13) & 0xFF); };
        return qRgb(at(0), at(1), at(2));
    });
}

LRESULT MovieProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kEndTimer) {
        PostQuitMessage(0);
        return 0;
    }
    OfferMessageToController(theController, window, message, wParam, lParam);
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Draws into an offscreen world, so this mode needs no screen; main runs it before installing one.
int DrawRaw() {
    Movie movie = MakeRawMovie(160, 120, 30, 15);
    if (movie == nullptr) return 1;
    // The order is top, left, bottom, right, so this is 160 wide and 120 high.
    const MovieRect box{0, 0, 120, 160};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &box, nullptr, nullptr, 0) != noErr) return 1;
    SetMovieGWorld(movie, world, nullptr);
    std::vector<double> ms;
    for (int i = 0; i < 300; ++i) {
        // Goes through the 30 frames ten times; draw 31 sets time 40, the second frame. Setting
        // the time stays outside the measured span, which covers DrawMovieFrame alone.
        SetMovieTimeValue(movie, (i % 30) * 40);  // a different frame each time
        const auto start = Clock::now();
        if (DrawMovieFrame(movie) != noErr) return 1;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf(
        "draw one frame of a 160 x 120 'raw ' movie: median %.3f ms (frame duration 66.7 ms, "
        "target under 6.7 ms)\n",
        Median(ms));
    DisposeGWorld(world);
    DisposeMovie(movie);
    return 0;
}

// Runs one movie window for the given seconds and prints its figures. A completed run disposes of
// the movie, so the caller must not use it afterwards.
int RunWindow(Movie movie, bool play, double seconds, const char* what) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = MovieProc;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "BenchMovie";
    if (!RegisterClassA(&windowClass)) return 1;
    MovieRect box;
    GetMovieBox(movie, &box);
    // The 16 extra rows are for the controller below the movie: a 160 x 120 movie gets a client
    // area of 160 x 136. AdjustWindowRectEx then widens this by the frame and caption, which moves
    // left and top below zero, hence the subtractions when the window is created.
    RECT outer{0, 0, box.right - box.left, box.bottom - box.top + 16};
    AdjustWindowRectEx(&outer, WS_OVERLAPPED | WS_CAPTION, FALSE, 0);
    HWND window = CreateWindowExA(0, "BenchMovie", what, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                  20, 20, outer.right - outer.left, outer.bottom - outer.top,
                                  nullptr, nullptr, nullptr, nullptr);
    // The movie was made before this window existed and is never given a world here, so the
    // window's port has to be current before the controller is created.
    GrafPtr port = CreatePortAssociation(window, nullptr, 0);
    SetPort(port);
    const MovieRect place{0, 0, 0, 0};
    theController = NewMovieController(movie, &place, mcTopLeftMovie);
    if (theController == nullptr) return 1;
    (void)MCDoAction(theController, mcActionSetLooping, reinterpret_cast<void*>(std::intptr_t{1}));

    // Let the window appear before measuring.
    MSG message{};
    const auto settle = Clock::now() + std::chrono::milliseconds(500);
    // Empties the queue, then sleeps 10 ms at a time so that waiting does not spin. The first
    // paint and the other start-up messages are handled here and stay out of the figures.
    while (Clock::now() < settle) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        usleep(10000);
    }
    // Set only after settling, so the requested seconds are all measured ones. When it fires,
    // MovieProc posts the quit message and GetMessageA returns 0.
    SetTimer(window, kEndTimer, UINT(seconds * 1000), nullptr);
    // The play action takes its rate in the pointer argument itself, as a fixed-point number;
    // fixed1 is normal speed.
    if (play)
        (void)MCDoAction(theController, mcActionPlay,
                         reinterpret_cast<void*>(std::intptr_t{fixed1}));
    const double cpuStart = ProcessorSeconds();
    const auto wallStart = Clock::now();
    // Frames are counted in the order they are shown: a frame whose start
    // the movie's time passed over without it being drawn was dropped.
    long lastFrame = FrameIndexAt(movie, GetMovieTime(movie, nullptr));
    TimeValue lastStart = FrameSpanAt(movie, GetMovieTime(movie, nullptr)).start;
    long shown = 0, dropped = 0;
    std::vector<double> frameMs;
    // The clock starts after GetMessageA returns, so waiting for a message is not counted as time
    // spent on a frame.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        const auto start = Clock::now();
        DispatchMessageA(&message);
        const TimeValue now = GetMovieTime(movie, nullptr);
        const long frame = FrameIndexAt(movie, now);
        // Most messages leave the same frame showing and are not counted, nor is a time at which
        // there is no frame.
        if (frame == lastFrame || frame < 0) continue;
        ++shown;
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const TimeValue nowStart = FrameSpanAt(movie, now).start;
        // Steps from the end of the last frame shown to the start of the present one, counting
        // each frame between. With frames of 40 units, going from start 40 to start 160 passes 80
        // and 120, so two were dropped. The movie loops, and a step back to an earlier start adds
        // nothing.
        if (nowStart > lastStart)  // forwards, not a loop back to the start
            for (TimeValue t = FrameSpanAt(movie, lastStart).end; t < nowStart;
                 t = FrameSpanAt(movie, t).end)
                ++dropped;
        lastFrame = frame;
        lastStart = nowStart;
    }
    // The time really elapsed is the divisor, not the seconds asked for: 0.05 s of processor time
    // over 10 s prints as 0.50 %.
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const double cpu = ProcessorSeconds() - cpuStart;
    std::printf("%s over %.1f s: processor %.2f %% of one core", what, wall, 100.0 * cpu / wall);
    if (play)
        std::printf(", %ld frames shown, %ld dropped, decode and draw per frame: median %.2f ms",
                    shown, dropped, Median(frameMs));
    if (play && MovieHasSound(movie))
        std::printf(", sound %s, %llu underruns", MovieSoundAudible(movie) ? "audible" : "silent",
                    static_cast<unsigned long long>(MovieSoundUnderruns(movie)));
    std::printf("\n");
    // The controller goes first, while its movie and window still exist. Clearing the pointer
    // before DestroyWindow keeps the messages sent during destruction from reaching a disposed
    // controller.
    DisposeMovieController(theController);
    theController = nullptr;
    DestroyPortAssociation(port);
    DestroyWindow(window);
    DisposeMovie(movie);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string mode = argc > 1 ? argv[1] : "draw-raw";
    if (mode == "draw-raw") return DrawRaw();
    std::unique_ptr<RealScreen> screen = InstallRealScreen(argc, argv);
    RegisterApplicationResources();
    if (mode == "idle") {
        Movie movie = MakeRawMovie(160, 120, 30, 15);
        return movie ? RunWindow(movie, false, argc > 2 ? std::atof(argv[2]) : 10,
                                 "paused movie window")
                     : 1;
    }
    if (mode == "play-raw") {
        Movie movie = MakeRawMovie(160, 120, 150, 15);
        return movie ? RunWindow(movie, true, argc > 2 ? std::atof(argv[2]) : 10,
                                 "15 fps 'raw ' movie playing")
                     : 1;
    }
    if (mode == "play" && argc > 2) {
        Movie movie = OpenMovieFileAt(argv[2]);
        if (movie == nullptr) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        return RunWindow(movie, true, argc > 3 ? std::atof(argv[3]) : 10, "movie playing");
    }
    if (mode == "play-av") {
        const std::string seconds = argc > 2 ? argv[2] : "30";
        const auto path = std::filesystem::temp_directory_path() / "kazmo-bench-av-30fps.mov";
        const Measurement made = RunMeasured({"ffmpeg",
                                              "-nostdin",
                                              "-v",
                                              "error",
                                              "-y",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "testsrc2=s=640x480:r=30",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "sine=f=440:r=48000",
                                              "-ac",
                                              "2",
                                              "-t",
                                              std::to_string(std::atof(seconds.c_str()) + 2),
                                              "-c:v",
                                              "libx264",
                                              "-preset",
                                              "veryfast",
                                              "-c:a",
                                              "aac",
                                              "-b:a",
                                              "192k",
                                              path.string()});
        Movie movie = made.exitCode == 0 ? OpenMovieFileAt(path.c_str()) : nullptr;
        if (movie == nullptr) {
            std::fprintf(stderr, "cannot make or open %s\n", path.c_str());
            return 1;
        }
        return RunWindow(movie, true, std::atof(seconds.c_str()),
                         "640 x 480 H.264 with 48 kHz stereo AAC playing");
    }
    std::fprintf(stderr,
                 "usage: %s draw-raw | idle [s] | play-raw [s] | play FILE [s] | play-av [s]\n",
                 argv[0]);
    return 2;
}
