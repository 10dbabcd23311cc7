// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controller/controller_fixture.h"

#include "quicktime/movie/movies.h"
#include "quicktime/toolbox/quickdraw.h"
#include "support/movie_files.h"
#include "support/raw_movie.h"

namespace {

// The controller of each test window, found by the window's procedure.
std::vector<std::pair<HWND, MovieController>> controllers;

// A window without an entry gives nullptr. That is the case while CreateWindowExA still sends its
// first messages and again once CloseMovieWindow has removed the entry; MovieProc then handles the
// message without a controller.
MovieController ControllerOfWindow(HWND window) {
    for (auto& [w, c] : controllers)
        if (w == window) return c;
    return nullptr;
}

// The controller sees each message first and its answer is ignored, so painting and default
// handling follow whatever it did.
LRESULT MovieProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (MovieController controller = ControllerOfWindow(window)) {
        OfferMessageToController(controller, window, message, wParam, lParam);
    }
    if (message == WM_PAINT) {
        // As the program's movie window paints: its own update of the port
        // erases what is left to paint after the controller drew.
        PAINTSTRUCT paint;
        // BeginPaint also validates the window's update region; without it WM_PAINT would keep
        // coming and a message pump would not run dry.
        BeginPaint(window, &paint);
        if (GrafPtr port = GetNativeWindowPort(window)) {
            // The current port is put back afterwards, because this can run inside any
            // PumpMessages while a test draws elsewhere.
            GrafPtr saved = nullptr;
            GetPort(&saved);
            SetPort(port);
            Rect bounds;
            GetPortBounds(port, &bounds);
            // Between BeginUpdate and EndUpdate drawing is clipped to the port's update region, so
            // erasing the full bounds leaves what the controller has already painted.
            BeginUpdate(port);
            EraseRect(&bounds);
            EndUpdate(port);
            SetPort(saved);
        }
        EndPaint(window, &paint);
        // DefWindowProcA must not get this message too: it would begin and end a paint of its own.
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void ControllerTest::SetUp() {
    DesktopTest::SetUp();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = MovieProc;
    windowClass.lpszClassName = "ControllerTestMovie";
    RegisterClassA(&windowClass);
}

// Closes what is still in windows_. A test that closes a window itself must also take it out of
// the list, since CloseMovieWindow resets just the copy it is given.
void ControllerTest::TearDown() {
    for (MovieWindow& w : windows_) CloseMovieWindow(w);
    windows_.clear();
    DesktopTest::TearDown();
}

QRgb ControllerTest::FrameColor(int index) {
    // Frame 0 is (0, 200, 60) and frame 3 is (120, 140, 150). The red values of the first ten
    // frames all differ, so a single pixel tells those frames apart.
    return qRgb((index * 40) % 256, 200 - (index * 20) % 200, 60 + (index * 30) % 190);
}

Movie ControllerTest::MakeMovie(int frames, int width, int height) {
    Movie movie = MakeRawVideoMovie(width, height, frames, 60,
                                    [](int frame, int, int) { return FrameColor(frame); });
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_NE(movie, nullptr);
    return movie;
}

ControllerTest::MovieWindow ControllerTest::OpenMovieWindow(Movie movie, int x, int y,
                                                            int extraHeight) {
    MovieWindow w;
    w.movie = movie;
    Rect box;
    GetMovieBox(movie, &box);
    // A movie of the default width of 160 leaves 40 pixels of bare window to its right, which the
    // painting test looks at.
    const int width = std::max(box.right - box.left, 200);
    const int height = box.bottom - box.top + 16 + extraHeight;
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WS_OVERLAPPED | WS_CAPTION, FALSE, 0);
    // AdjustWindowRectEx moved the left and top edges below zero by the frame's thickness. Adding
    // them to x and y puts the client area, not the frame, at (x, y).
    w.window =
        CreateWindowExA(0, "ControllerTestMovie", "movie", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                        x + outer.left, y + outer.top, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    w.port = CreatePortAssociation(w.window, nullptr, 0);
    SetPort(w.port);
    const Rect place{0, 0, 0, 0};
    w.controller = NewMovieController(movie, &place, mcTopLeftMovie);
    // Registered before the pump, so that the messages queued since the window was made reach the
    // controller.
    controllers.emplace_back(w.window, w.controller);
    PumpMessages();
    windows_.push_back(w);
    return w;
}

void ControllerTest::CloseMovieWindow(MovieWindow& w) {
    // Goes first: DestroyWindow below sends messages straight to MovieProc, which would otherwise
    // offer them to a disposed controller.
    std::erase_if(controllers, [&](const auto& entry) { return entry.first == w.window; });
    DisposeMovieController(w.controller);
    DestroyPortAssociation(w.port);
    DisposeMovie(w.movie);
    if (IsWindow(w.window)) DestroyWindow(w.window);
    w = MovieWindow{};
}

QRgb ControllerTest::PixelAt(const MovieWindow& w, int x, int y) const {
    const QImage* pixels = GetPortPixels(w.port);
    // 0 has no alpha, while qRgb colours are opaque, so a port without pixels matches no frame
    // colour.
    return pixels != nullptr ? pixels->pixel(x, y) : 0;
}

POINT ControllerTest::OnScreen(const MovieWindow& w, int x, int y) const {
    POINT p{x, y};
    ClientToScreen(w.window, &p);
    return p;
}

void ControllerTest::Run(DWORD ms) {
    // In steps, as a timer would come.
    for (DWORD passed = 0; passed < ms;) {
        // The last step is cut to what remains: Run(25) moves the clock by 10, 10 and 5, pumping
        // after each.
        const DWORD step = std::min<DWORD>(10, ms - passed);
        ticks += step;
        passed += step;
        PumpMessages();
    }
}
