// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/desktop_fixture.h"

// Sets up and takes down a window layer over the fixture's own display and prompter, with a clock
// read from `ticks`. Windows can be created only after SetUp has registered their class.
void DesktopTest::SetUp() {
    EnsureGuiApplication();
    desktop = std::make_unique<DesktopScope>(display, prompter);
    SetTickSource([this] { return ticks; });
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "QtPortTest";
    RegisterClassA(&windowClass);
}

void DesktopTest::TearDown() { desktop.reset(); }

HWND DesktopTest::CreateShownWindow(int x, int y, int width, int height) {
    // Growing the client rectangle at (0, 0) by the caption and borders makes left and top
    // negative, so adding them to x and y puts the client area's corner, not the frame's, at (x,
    // y).
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WS_OVERLAPPED | WS_CAPTION, FALSE, 0);
    HWND window = CreateWindowExA(0, "QtPortTest", "port", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                  x + outer.left, y + outer.top, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    PumpMessages();
    return window;
}
