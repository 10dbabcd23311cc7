// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Memory while movies play: several movie windows, each a 5-second
// 320 x 240 (or --size) H.264 movie with 48 kHz stereo AAC sound, playing through their
// controllers with their sound for some minutes, looping or not (a movie that
// does not loop is started again when it ends). Reports the heap in use and
// the resident memory each half minute, and their growth per minute after
// the first minute (a straight line fitted through the samples from then on;
// target: under 5 MB an hour, i.e. about 0.08 MB a minute, for six movies).
//
//   bench_playback_memory [--movies N] [--minutes M] [--size WxH] [--no-loop]
//                                                  (6 movies, 3 minutes, 320x240)
//
// Sound goes to SDL's `dummy` device unless SDL_AUDIODRIVER names another.
// Run it under `xvfb-run -a` or on a desktop.

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/real_screen.h"
#include "measure.h"
#include "quicktime/controller/controller_actions.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/movie_sound.h"
#include "resources/app_resources.h"
#include "support/movie_files.h"
#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/system_api.h"
#include "win/window_api.h"

namespace {

using Clock = std::chrono::steady_clock;

// Filled at the end of OpenWindow and emptied at the start of CloseWindow, so MovieProc finds no
// entry for messages sent while a window is being created or destroyed and gives those the default
// handling alone.
std::map<HWND, MovieController> theControllers;

// The kernel gives this line in kB; atof skips the blanks after the six-character label and stops
// at the unit, so "VmRSS: 204800 kB" yields 200. Without such a line the result is 0.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// uordblks covers blocks handed out from malloc's arenas. Large blocks that malloc maps on their
// own are counted in another field, so their growth shows in the resident figure instead.
double HeapMiB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// The slope of the least-squares line through (x, y), per unit of x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = double(x.size());
    // One point fixes no line, so a run with a single sample after the first minute reports a
    // growth of 0.
    if (x.size() < 2) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // Zero when all x are equal, hence the test before dividing. For x = 1, 2, 3 and y = 10, 12,
    // 14, d is 3 * 14 - 6 * 6 = 6 and the slope (3 * 76 - 6 * 36) / 6 = 2.
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// The controller sees each message first, but its answer is ignored: the message still goes on to
// the handling below.
LRESULT MovieProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = theControllers.find(window);
    if (it != theControllers.end()) {
        OfferMessageToController(it->second, window, message, wParam, lParam);
    }
    // BeginPaint marks the window as painted. Without it WM_PAINT would keep coming back and
    // main's inner message loop would not run dry.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// What one playing movie holds; OpenWindow fills it and CloseWindow releases it.
struct Window {
    HWND window = nullptr;
    GrafPtr port = nullptr;
    Movie movie = nullptr;
    MovieController controller = nullptr;
};

// On failure w keeps whatever was made up to then, and main ends the process without calling
// CloseWindow.
bool OpenWindow(const char* path, int index, bool loop, Window& w) {
    w.movie = OpenMovieFileAt(path);
    if (w.movie == nullptr) return false;
    MovieRect box;
    GetMovieBox(w.movie, &box);
    RECT outer{0, 0, box.right - box.left, box.bottom - box.top + 16};
    // Turns the wanted client area, 320 x 256 for a 320 x 240 movie, into the outer size. Left and
    // top can become negative, so the size passed on is taken as differences.
    AdjustWindowRectEx(&outer, WS_OVERLAPPED | WS_CAPTION, FALSE, 0);
    w.window = CreateWindowExA(0, "BenchMemory", "movie", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                               20 + 40 * index, 20 + 30 * index, outer.right - outer.left,
                               outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    w.port = CreatePortAssociation(w.window, nullptr, 0);
    SetPort(w.port);
    const MovieRect place{0, 0, 0, 0};
    w.controller = NewMovieController(w.movie, &place, mcTopLeftMovie);
    if (w.controller == nullptr) return false;
    theControllers[w.window] = w.controller;
    (void)MCDoAction(w.controller, mcActionSetLooping,
                     reinterpret_cast<void*>(std::intptr_t{loop ? 1 : 0}));
    // The play action takes its rate by value in the pointer argument, as a fixed-point number;
    // fixed1 is normal speed.
    return MCDoAction(w.controller, mcActionPlay, reinterpret_cast<void*>(std::intptr_t{fixed1})) ==
           noErr;
}

// The map entry goes first so that messages sent by DestroyWindow cannot reach a disposed
// controller, and the controller goes before the movie it plays.
void CloseWindow(Window& w) {
    theControllers.erase(w.window);
    DisposeMovieController(w.controller);
    DestroyPortAssociation(w.port);
    DestroyWindow(w.window);
    DisposeMovie(w.movie);
}

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int movies = 6;
    double minutes = 3;
    bool loop = true;
    std::string size = "320x240";
    // Unknown arguments, and an option whose value is missing at the end, are passed over
    // silently.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--movies") == 0 && i + 1 < argc)
            movies = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc)
            minutes = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            size = argv[++i];
        else if (std::strcmp(argv[i], "--no-loop") == 0)
            loop = false;
    }
    const auto path =
        std::filesystem::temp_directory_path() / ("kazmo-bench-memory-5s-" + size + ".mov");
    // Made anew on each run, overwriting an older file of that size. The size text goes to ffmpeg
    // as given, so a malformed one ends the run at the exit code test below.
    const Measurement made = RunMeasured({"ffmpeg",
                                          "-nostdin",
                                          "-v",
                                          "error",
                                          "-y",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc2=s=" + size + ":r=30",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=f=440:r=48000",
                                          "-ac",
                                          "2",
                                          "-t",
                                          "5",
                                          "-c:v",
                                          "libx264",
                                          "-preset",
                                          "veryfast",
                                          "-c:a",
                                          "aac",
                                          "-b:a",
                                          "128k",
                                          path.string()});
    if (made.exitCode != 0) {
        std::fprintf(stderr, "ffmpeg could not write %s\n", path.c_str());
        return 1;
    }

    // Installed before the first window is created and held until main returns, after the windows
    // are closed.
    std::unique_ptr<RealScreen> screen = InstallRealScreen(argc, argv);
    RegisterApplicationResources();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = MovieProc;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "BenchMemory";
    if (!RegisterClassA(&windowClass)) return 1;
    std::vector<Window> windows(static_cast<std::size_t>(movies));
    for (int i = 0; i < movies; ++i)
        if (!OpenWindow(path.c_str(), i, loop, windows[std::size_t(i)])) {
            std::fprintf(stderr, "cannot play %s\n", path.c_str());
            return 1;
        }

    std::printf("%d movies, %s, for %.1f minutes\n", movies, loop ? "looping" : "started again",
                minutes);
    std::printf("%8s %10s %10s\n", "minutes", "heap MiB", "RSS MiB");
    const auto start = Clock::now();
    // Due at once, so the first row is printed at minute 0.
    auto nextSample = start;
    std::vector<double> at, heap, resident;
    MSG message{};
    // Polls rather than waiting for a message, since samples and restarts must happen even when no
    // message arrives.
    for (;;) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        if (!loop)
            for (Window& w : windows)
                if (GetMovieRate(w.movie) == 0) {
                    // Rewound before playing, as the movie has stopped at its end.
                    SetMovieTimeValue(w.movie, 0);
                    (void)MCDoAction(w.controller, mcActionPlay,
                                     reinterpret_cast<void*>(std::intptr_t{fixed1}));
                }
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count() / 60.0;
        if (now >= nextSample) {
            const double h = HeapMiB(), r = ResidentMiB();
            std::printf("%8.2f %10.2f %10.2f   first movie at %.2f s, sound %s\n", elapsed, h, r,
                        double(GetMovieTime(windows[0].movie, nullptr)) /
                            GetMovieTimeScale(windows[0].movie),
                        MovieSoundAudible(windows[0].movie) ? "audible" : "silent");
            std::fflush(stdout);
            // Leaves start-up allocations out of the fit. The default 3 minutes give five fitted
            // samples, at about 1, 1.5, 2, 2.5 and 3 minutes.
            if (elapsed >= 1.0) {
                at.push_back(elapsed);
                heap.push_back(h);
                resident.push_back(r);
            }
            // Counted from the previous due time, not from now, so a late sample does not shift
            // the later ones.
            nextSample += std::chrono::seconds(30);
        }
        // Tested after sampling, so a sample due at the very end is still taken.
        if (elapsed >= minutes) break;
        // Keeps the loop from occupying a processor while still serving the controllers up to
        // about 200 times a second.
        usleep(5000);
    }
    std::printf(
        "growth after the first minute: heap %.3f MiB a minute, resident %.3f MiB a minute "
        "(target for six movies: under 5 MB an hour, about 0.08 MB a minute)\n",
        Slope(at, heap), Slope(at, resident));
    // Closed only after the growth is printed, so the release of memory does not enter the
    // figures.
    for (Window& w : windows) CloseWindow(w);
    return 0;
}
