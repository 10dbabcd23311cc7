// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// On a real screen (Xvfb): a window shown and painted while the program's
// loop does not run (the import's progress dialog during a long import) is
// on the screen at once, not the windows under it.

// The program's own Display comes before Qt's headers, which name X's.
#include "app/real_screen.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/screen_test_main.h"

#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/window_api.h"

namespace {

constexpr COLORREF kFace = 0x0030A0E0;  // as the platform's RGB(0xE0, 0xA0, 0x30)

constexpr COLORREF kFrameFace = 0x00808080;

LRESULT Paint(HWND window, UINT message, WPARAM wParam, LPARAM lParam, COLORREF face) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(face);
        FillRect(dc, &client, brush);
        DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT PaintedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Paint(window, message, wParam, lParam, kFace);
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Paint(window, message, wParam, lParam, kFrameFace);
}

int PaintedPixels(const QImage& screen, const RECT& area) {
    int painted = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            painted += screen.pixel(x, y) == qRgb(0xE0, 0xA0, 0x30);
    return painted;
}

TEST(ShownWindowOnScreen, IsPaintedWithoutTheLoopRunning) {
    std::unique_ptr<RealScreen> screen = InstallRealScreen(ScreenTestArgc(), ScreenTestArgv());
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PaintedProc;
    windowClass.lpszClassName = "ShownWithoutLoop";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    windowClass.lpfnWndProc = FrameProc;
    windowClass.lpszClassName = "FrameUnder";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    ScratchFolder scratch;
    // The frame under it, on the screen and painted.
    HWND frame = CreateWindowExA(0, "FrameUnder", "Kazmo Clip Converter", WS_OVERLAPPEDWINDOW, 20,
                                 20, 600, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    ShowWindow(frame, SW_SHOW);
    UpdateWindow(frame);
    // Twice, as the second import opens its dialog again, right after the
    // frame was drawn (its windows closed).
    for (int shown = 0; shown < 2; ++shown) {
        InvalidateRect(frame, nullptr, FALSE);
        UpdateWindow(frame);
        HWND window = CreateWindowExA(0, "ShownWithoutLoop", "Importing...", WS_POPUP | WS_CAPTION,
                                      200, 150, 240, 80, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        const RECT area{origin.x + 4, origin.y + 4, origin.x + client.right - 4,
                        origin.y + client.bottom - 4};
        // Read from the X server straight away, as another program sees
        // it: no event of Qt's runs here.
        const std::string shot = (scratch / "shown.png").string();
        const char* display = std::getenv("DISPLAY");
        const ProcessResult grab =
            RunProcess("ffmpeg", {"-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0",
                                  "-i", display, "-frames:v", "1", shot});
        ASSERT_EQ(grab.exitCode, 0) << grab.err;
        const QImage pixels =
            QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
        const int expected = (area.right - area.left) * (area.bottom - area.top);
        EXPECT_EQ(PaintedPixels(pixels, area), expected) << "shown " << shown + 1;
        DestroyWindow(window);
    }
    DestroyWindow(frame);
}

}  // namespace
