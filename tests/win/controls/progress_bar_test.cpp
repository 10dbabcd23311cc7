// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/win_fixture.h"

// The progress bar's messages, as the import progress dialog sends them.

namespace {

using ProgressBar = WinTest;

// Drives a progress bar through window messages alone and checks the answers, the position and
// finally the painted pixels. Each bar gets a new parent that is created hidden, so a test that
// looks at pixels must show the parent first. The bar is 252 pixels wide and 16 high, which the
// pixel positions in the painting test depend on. Stepping and setting behave differently at the
// limits: a step past the top wraps round, while a set or shifted position is held at the nearest
// limit.
HWND MakeBar(DWORD style = 0x50000001) {
    HWND parent = CreateWindowExA(0, "Plain", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    return CreateWindowExA(0, PROGRESS_CLASSA, nullptr, style, 9, 19, 252, 16, parent, nullptr,
                           nullptr, nullptr);
}

TEST_F(ProgressBar, RangeStepAndPosition) {
    HWND bar = MakeBar();
    // The defaults: 0 .. 100, step 10.
    EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 7)), MAKELONG(0, 100));
    // Setting answers the value it replaces, so this reads the default step while putting 1 in its
    // place.
    EXPECT_EQ(SendMessageA(bar, PBM_SETSTEP, 1, 0), 10);
    EXPECT_EQ(SendMessageA(bar, PBM_DELTAPOS, 0, 0), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
    for (int frame = 1; frame <= 7; ++frame) {
        EXPECT_EQ(SendMessageA(bar, PBM_STEPIT, 0, 0), frame - 1);  // the old position
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), frame);
    }
    PBRANGE range;
    // The wParam picks which limit is answered: FALSE the high one, TRUE the low one. The
    // structure is filled with both.
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 7);
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 7);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
}

TEST_F(ProgressBar, PositionsStayInTheRangeAndStepsStartOver) {
    struct Row {
        const char* behaviour;
        WORD high;
        int step;
        int steps;
        LRESULT position;
    };
    // With a range of 0 to 7, seven steps reach 7 and the eighth lands on 1, not 0. In the last
    // row 70000 & 0xFFFF is 4464, so step 4465 is the first past the top and gives 1 again.
    const Row rows[] = {
        {"a full run ends at the top", 7, 1, 7, 7},
        {"a step past the top starts over", 7, 1, 8, 1},
        {"a range of one value keeps it", 0, 1, 5, 0},
        {"the low 16 bits of 70000 frames", static_cast<WORD>(70000 & 0xFFFF), 1, 4465, 1},
    };
    for (const Row& row : rows) {
        // A new bar for each row, so that every count of steps starts from position 0.
        HWND bar = MakeBar();
        SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, row.high));
        SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(row.step), 0);
        for (int i = 0; i < row.steps; ++i) SendMessageA(bar, PBM_STEPIT, 0, 0);
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), row.position) << row.behaviour;
    }
    HWND bar = MakeBar();
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 10));
    SendMessageA(bar, PBM_SETPOS, 50, 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 10);
    // The shift is signed although it travels in an unsigned WPARAM: 10 - 30 is held at 0.
    SendMessageA(bar, PBM_DELTAPOS, static_cast<WPARAM>(-30), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
}

TEST_F(ProgressBar, TheSmoothBarFillsItsShareOfTheWidth) {
    HWND bar = MakeBar();
    ShowWindow(GetParent(bar), SW_SHOW);
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 4));
    SendMessageA(bar, PBM_SETSTEP, 1, 0);
    SendMessageA(bar, PBM_STEPIT, 0, 0);
    SendMessageA(bar, PBM_STEPIT, 0, 0);
    // Paints at once, so that the surface read below already shows position 2.
    UpdateWindow(bar);
    const QImage* surface = WindowSurface(bar);
    ASSERT_NE(surface, nullptr);
    QColor highlight(GetRValue(GetSysColor(COLOR_HIGHLIGHT)),
                     GetGValue(GetSysColor(COLOR_HIGHLIGHT)),
                     GetBValue(GetSysColor(COLOR_HIGHLIGHT)));
    // Position 2 of 4 fills half of 252 pixels, 126 columns: 125 is still highlighted and 127 is
    // not.
    EXPECT_EQ(surface->pixelColor(10, 8), highlight);
    EXPECT_EQ(surface->pixelColor(125, 8), highlight);
    EXPECT_NE(surface->pixelColor(127, 8), highlight);
}

}  // namespace
