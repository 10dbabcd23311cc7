// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/win_fixture.h"

// The MDI client's scroll bars: shown while a child reaches beyond the
// client, gone when none does, and scrolling (by message and by the mouse
// on the bars) moves the children so that every part can be reached.

namespace {

using MdiScroll = WinTest;

bool Shows(HWND window, int bar) {
    ScrollBarLayout layout;
    return GetScrollBarLayout(window, bar, &layout) && layout.bar.right > layout.bar.left;
}

RECT ChildRect(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(GetParent(child), &corner);
    return {corner.x, corner.y, corner.x + rect.right - rect.left,
            corner.y + rect.bottom - rect.top};
}

SCROLLINFO Info(HWND window, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(window, bar, &info));
    return info;
}

POINT Middle(HWND window, const RECT& part) {
    RECT outer;
    GetWindowRect(window, &outer);
    return {outer.left + (part.left + part.right) / 2, outer.top + (part.top + part.bottom) / 2};
}

TEST_F(MdiScroll, BarsAppearForWhatReachesBeyondTheClientAndGoWhenNothingDoes) {
    CreateFrame();
    RECT area;
    GetClientRect(client, &area);
    struct Case {
        const char* what;
        RECT place;  // in client coordinates
        bool horizontal;
        bool vertical;
    } cases[] = {
        {"inside", {10, 10, 110, 110}, false, false},
        {"past the right edge", {area.right - 50, 10, area.right + 100, 60}, true, false},
        {"past the bottom edge", {10, area.bottom - 20, 60, area.bottom + 200}, false, true},
        {"above and left of the client", {-40, -30, 60, 60}, true, true},
        {"larger both ways", {0, 0, area.right + 300, area.bottom + 300}, true, true},
    };
    HWND child = CreateChild("movie");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveWindow(child, c.place.left, c.place.top, c.place.right - c.place.left,
                   c.place.bottom - c.place.top, TRUE);
        const RECT placed = ChildRect(child);  // within the child's tracking limits
        EXPECT_EQ(Shows(client, SB_HORZ), c.horizontal);
        EXPECT_EQ(Shows(client, SB_VERT), c.vertical);
        RECT now;
        GetClientRect(client, &now);
        // A shown bar takes its room from the client area.
        EXPECT_EQ(now.right, area.right - (c.vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0));
        EXPECT_EQ(now.bottom, area.bottom - (c.horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0));
        if (c.vertical) {
            const SCROLLINFO info = Info(client, SB_VERT);
            EXPECT_EQ(info.nMin, std::min(0, placed.top));
            EXPECT_EQ(info.nMax, std::max<int>(now.bottom, placed.bottom) - 1);
            EXPECT_EQ(info.nPage, static_cast<UINT>(now.bottom));
            EXPECT_EQ(info.nPos, 0);
        }
    }
    // The style keeps both bits; only what is shown changes.
    EXPECT_EQ(GetWindowLongA(client, GWL_STYLE) & static_cast<LONG>(WS_HSCROLL | WS_VSCROLL),
              static_cast<LONG>(WS_HSCROLL | WS_VSCROLL));
}

TEST_F(MdiScroll, ClosingOrMaximisingTheChildThatReachesOutTakesTheBarsAway) {
    CreateFrame();
    RECT area;
    GetClientRect(client, &area);
    HWND small = CreateChild("small");
    MoveWindow(small, 0, 0, 100, 100, TRUE);
    HWND big = CreateChild("big");
    MoveWindow(big, 0, 0, area.right + 400, area.bottom + 400, TRUE);
    ASSERT_TRUE(Shows(client, SB_VERT));
    ShowWindow(big, SW_SHOWMAXIMIZED);
    EXPECT_FALSE(Shows(client, SB_VERT));
    EXPECT_FALSE(Shows(client, SB_HORZ));
    ShowWindow(big, SW_RESTORE);
    EXPECT_TRUE(Shows(client, SB_VERT));
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(big), 0);
    EXPECT_FALSE(Shows(client, SB_VERT));
    EXPECT_FALSE(Shows(client, SB_HORZ));
}

TEST_F(MdiScroll, ArrangingTheChildrenSettlesTheBars) {
    CreateFrame();
    RECT area;
    GetClientRect(client, &area);
    HWND first = CreateChild("first");
    CreateChild("second");
    MoveWindow(first, area.right - 10, area.bottom - 10, 300, 300, TRUE);
    ASSERT_TRUE(Shows(client, SB_HORZ));
    for (UINT message : {WM_MDITILE, WM_MDICASCADE}) {
        MoveWindow(first, area.right - 10, area.bottom - 10, 300, 300, TRUE);
        SendMessageA(client, message, 0, 0);
        EXPECT_FALSE(Shows(client, SB_HORZ)) << message;
        EXPECT_FALSE(Shows(client, SB_VERT)) << message;
    }
}

TEST_F(MdiScroll, ScrollRequestsMoveTheChildrenWithinTheRange) {
    CreateFrame();
    RECT area;
    GetClientRect(client, &area);
    HWND child = CreateChild("big");
    MoveWindow(child, 0, 0, 200, area.bottom + 500, TRUE);
    const int height = ChildRect(child).bottom;  // within the child's tracking limits
    RECT view;
    GetClientRect(client, &view);
    ASSERT_GT(height, view.bottom + 200);
    const int beyond = height - view.bottom;  // how far the child reaches out
    const int line = GetSystemMetrics(SM_CYCAPTION);
    struct Case {
        const char* what;
        WORD code;
        int position;  // for the thumb
        int top;       // the child's top afterwards
    } cases[] = {
        {"a line down", SB_LINEDOWN, 0, -line},
        {"a line up from there", SB_LINEUP, 0, 0},
        {"a line up at the top stays", SB_LINEUP, 0, 0},
        {"a page down", SB_PAGEDOWN, 0, -std::min<int>(view.bottom, beyond)},
        {"to the bottom", SB_BOTTOM, 0, -beyond},
        {"a page down past the end stays at the end", SB_PAGEDOWN, 0, -beyond},
        {"to the top", SB_TOP, 0, 0},
        {"the thumb dragged", SB_THUMBTRACK, 120, -120},
        // Positions count from the top of the range as it is now.
        {"the thumb let go further", SB_THUMBPOSITION, 10, -130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendMessageA(client, WM_VSCROLL, MAKEWPARAM(c.code, c.position), 0);
        SendMessageA(client, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        EXPECT_EQ(ChildRect(child).top, c.top);
        // However it was scrolled, the range still reaches both ends.
        const SCROLLINFO info = Info(client, SB_VERT);
        EXPECT_EQ(info.nMin, std::min(0, c.top));
        EXPECT_EQ(info.nMax + 1, std::max<int>(view.bottom, c.top + height));
    }
    // Nothing moves sideways when the child fits across.
    EXPECT_EQ(ChildRect(child).left, 0);
    SendMessageA(client, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    EXPECT_EQ(ChildRect(child).left, 0);
}

TEST_F(MdiScroll, TheMouseOnTheBarsScrollsTheChildren) {
    CreateFrame();
    RECT area;
    GetClientRect(client, &area);
    HWND child = CreateChild("big");
    MoveWindow(child, 0, 0, area.right + 600, 100, TRUE);
    ScrollBarLayout layout;
    ASSERT_TRUE(GetScrollBarLayout(client, SB_HORZ, &layout));
    ASSERT_GT(layout.thumb.right, layout.thumb.left);
    log().RecordClient(true);
    log().Start();
    // The right arrow: a line, then the end of the scroll on release.
    InjectMouseClick(Middle(client, layout.highArrow));
    PumpMessages();
    log().Stop();
    const int line = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(ChildRect(child).left, -line);
    // The press scrolls at once; the release ends the scroll.
    ExpectSequence({{client, WM_NCHITTEST, kOptional},
                    {client, WM_SETCURSOR, kOptional},
                    {client, WM_NCMOUSEMOVE, kOptional},
                    {client, WM_MOUSEACTIVATE, kOptional},
                    {client, WM_NCLBUTTONDOWN, kWParam, HTHSCROLL},
                    {client, WM_HSCROLL, kWParam, MAKEWPARAM(SB_LINERIGHT, 0)},
                    {child, WM_WINDOWPOSCHANGING, kWParamBits, SWP_NOSIZE | SWP_NOZORDER},
                    {child, WM_WINDOWPOSCHANGED},
                    {child, WM_MOVE, kDefProc},
                    {client, WM_HSCROLL, kWParam, MAKEWPARAM(SB_ENDSCROLL, 0)}});

    // The thumb dragged to the far end shows the child's right edge.
    ASSERT_TRUE(GetScrollBarLayout(client, SB_HORZ, &layout));
    const POINT grab = Middle(client, layout.thumb);
    InjectMouseMove(grab);
    InjectMouseButton(MouseButton::kLeft, true, grab);
    InjectMouseMove({grab.x + 2000, grab.y});
    InjectMouseButton(MouseButton::kLeft, false, {grab.x + 2000, grab.y});
    PumpMessages();
    RECT view;
    GetClientRect(client, &view);
    EXPECT_EQ(ChildRect(child).right, view.right);

    // A press on the track before the thumb pages back.
    ASSERT_TRUE(GetScrollBarLayout(client, SB_HORZ, &layout));
    const int before = ChildRect(child).left;
    InjectMouseClick(Middle(
        client, {layout.lowArrow.right, layout.bar.top, layout.thumb.left, layout.bar.bottom}));
    PumpMessages();
    EXPECT_EQ(ChildRect(child).left, std::min(0, before + static_cast<int>(view.right)));
}

}  // namespace
