// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/win_fixture.h"

// Creation, showing, sizing and destruction, as message sequences, and the
// window state they leave.

namespace {

using Lifecycle = WinTest;

// Follows windows from creation through showing, sizing and ordering to destruction, checking the
// messages sent and the state that remains. The usual pattern is to make a window, log one
// operation and compare the sequence, then query the window. Where a procedure has to interfere,
// the test registers its own class, and its shared flags are static so that a captureless lambda
// can serve as the procedure. Mouse input is injected and then pumped before its effect is
// checked.
TEST_F(Lifecycle, CreationSendsTheCreationMessagesThenSizeAndMove) {
    log().Start();
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW);
    log().Stop();
    ASSERT_TRUE(IsWindow(window));
    ExpectSequence({
        {window, WM_GETMINMAXINFO},
        {window, WM_NCCREATE},
        {window, WM_CREATE},
        {window, WM_SIZE, kWParam, SIZE_RESTORED},
        {window, WM_MOVE},
    });
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(Lifecycle, ChildCreationNotifiesTheParent) {
    HWND parent = CreatePlain(WS_OVERLAPPED);
    log().Start();
    HWND child = CreatePlain(WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, parent);
    log().Stop();
    // The parent hears of the child after the child's size and move but before it is shown. The
    // low word of wParam is the event and the high word the child's identifier, 0 here because
    // CreatePlain passes no menu handle. The parent itself is hidden, yet the child still gets its
    // show messages.
    ExpectSequence({
        {child, WM_NCCREATE},
        {child, WM_CREATE},
        {child, WM_SIZE},
        {child, WM_MOVE},
        {parent, WM_PARENTNOTIFY, kWParam | kLParam, MAKEWPARAM(WM_CREATE, 0),
         reinterpret_cast<LPARAM>(child)},
        {child, WM_SHOWWINDOW, kWParam, TRUE},
        {child, WM_WINDOWPOSCHANGING},
        {child, WM_WINDOWPOSCHANGED},
    });
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), child);
}

TEST_F(Lifecycle, ACreationRefusedInWmCreateLeavesNoWindow) {
    // Keeps the handle from inside WM_CREATE, since CreateWindowExA returns null and the caller
    // would have no other way to ask about the window.
    static HWND seen = nullptr;
    WNDCLASSEXA refusing;
    refusing.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CREATE) {
            seen = window;
            // -1 from WM_CREATE refuses the creation; any window made so far must be destroyed
            // again.
            return -1;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    };
    refusing.lpszClassName = "Refusing";
    ASSERT_NE(RegisterClassExA(&refusing), 0);
    EXPECT_EQ(CreateWindowExA(0, "Refusing", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_FALSE(IsWindow(seen));
}

TEST_F(Lifecycle, ShowingATopLevelWindowActivatesAndFocusesIt) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW);
    log().Start();
    // ShowWindow returns whether the window was visible before the call, not whether it worked:
    // false here and true for the repeated call at the end.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    log().Stop();
    // The activation comes between the two position messages; the program
    // had no active window before, so it hears that it is active now.
    ExpectSequence({
        {window, WM_SHOWWINDOW, kWParam, TRUE},
        {window, WM_WINDOWPOSCHANGING, kWParamBits, SWP_SHOWWINDOW},
        {window, WM_WINDOWPOSCHANGING, kWParamBits | kOptional, SWP_NOACTIVATE},  // the raise
        {window, WM_ACTIVATEAPP, kWParam, TRUE},
        {window, WM_NCACTIVATE, kWParam, TRUE},
        {window, WM_ACTIVATE, kWParam, WA_ACTIVE},
        {window, WM_SETFOCUS, kDefProc},
        {window, WM_WINDOWPOSCHANGED, kWParamBits, SWP_SHOWWINDOW},
    });
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));  // it was visible
}

// A window that goes away when a press would activate it, as a procedure
// may do in WM_MOUSEACTIVATE; an MDI child goes through its client.
LRESULT GoneOnMouseActivate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Instance().Record(window, message, wParam, lParam);
    if (message == WM_MOUSEACTIVATE) {
        // An MDI child is destroyed by asking its client, which keeps track of the active child; a
        // top-level window is destroyed directly.
        if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_MDICHILD)
            SendMessageA(GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        else
            DestroyWindow(window);
        // Asks for activation although the window no longer exists, so the code that sent the
        // message must check the handle again before it activates anything.
        return MA_ACTIVATE;
    }
    // The two kinds of window need different default procedures, and one class serves both, so the
    // extended style decides for each message.
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_MDICHILD)
               ? DefMDIChildProcA(window, message, wParam, lParam)
               : DefWindowProcA(window, message, wParam, lParam);
}

// Clicks on a window that destroys itself while the click is being handled, first as a top-level
// window and then as an MDI child. Afterwards the window must be gone, while the frame lives on
// and its other child is still the active one.
TEST_F(Lifecycle, APressOnAWindowThatGoesWhenActivatedLeavesTheOthersWorking) {
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = GoneOnMouseActivate;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "GoneOnMouseActivate";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    for (bool mdiChild : {false, true}) {
        SCOPED_TRACE(mdiChild ? "an MDI child" : "a top-level window");
        HWND frame = CreateFrame();
        HWND other = CreateChild("other");
        HWND going = mdiChild ? CreateWindowExA(WS_EX_MDICHILD, "GoneOnMouseActivate", "going", 0,
                                                0, 0, 200, 150, client, nullptr, nullptr, nullptr)
                              : CreateWindowExA(0, "GoneOnMouseActivate", "going",
                                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400, 200,
                                                150, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(IsWindow(going));
        // The other window is active and the going one lies below the press.
        SetActiveWindow(frame);
        // Keeps the frame clear of the top-level target, which covers 600 to 800 across and 400 to
        // 550 down, while the frame ends at 500 by 350.
        SetWindowPos(frame, nullptr, 0, 0, 500, 350, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(other), 0);
        // New MDI children may overlap, so the other child moves to x 300. The target spans 0 to
        // 200 in the client, and its middle is then uncovered.
        if (mdiChild) SetWindowPos(other, nullptr, 300, 0, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT rect;
        GetClientRect(going, &rect);
        // The middle of the client area, so the press does not land on the caption or the sizing
        // frame. It is turned into screen coordinates because the mouse is injected there.
        POINT press{rect.right / 2, rect.bottom / 2};
        ClientToScreen(going, &press);
        InjectMouseClick(press);
        PumpMessages();
        EXPECT_FALSE(IsWindow(going));
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), other);
        EXPECT_TRUE(IsWindow(frame));
        // Takes the remaining child with it; the next round makes its own frame and sets client
        // again.
        DestroyWindow(frame);
    }
}

TEST_F(Lifecycle, APositionHandlerThatClearsTheShowFlagKeepsTheWindowHidden) {
    // Static so that the lambda can read it without a capture, and switched off later to let the
    // same window be shown.
    static bool refuseShow = true;
    WNDCLASSEXA shy;
    shy.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // lParam points to the very WINDOWPOS that is about to be applied, so clearing the flag
        // here cancels the showing. It works for WS_VISIBLE at creation too, because that goes
        // through a position change as well.
        if (message == WM_WINDOWPOSCHANGING && refuseShow)
            reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
        return DefWindowProcA(window, message, wParam, lParam);
    };
    shy.lpszClassName = "Shy";
    ASSERT_NE(RegisterClassExA(&shy), 0);
    HWND window = CreateWindowExA(0, "Shy", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    refuseShow = false;
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(Lifecycle, ResizingSendsSizeWithTheClientSize) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW);
    log().Start();
    // SWP_NOMOVE makes the two zeros for the position count for nothing; just the size of 300 by
    // 250 is applied.
    SetWindowPos(window, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    log().Stop();
    RECT client;
    GetClientRect(window, &client);
    // A sizing frame of SM_CXFRAME all round, the caption at the top.
    EXPECT_EQ(client.right, 300 - 2 * GetSystemMetrics(SM_CXFRAME));
    // With the 4-pixel frame and 19-pixel caption that the coordinate mapping test expects, the
    // client area is 300 - 8 = 292 wide and 250 - 8 - 19 = 223 high.
    EXPECT_EQ(client.bottom,
              250 - 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION));
    // WM_SIZE carries the client size, not the window size: the width in the low word of lParam
    // and the height in the high word. No WM_MOVE is listed, as the position stays.
    ExpectSequence({
        {window, WM_WINDOWPOSCHANGING},
        {window, WM_GETMINMAXINFO, kDefProc},
        {window, WM_WINDOWPOSCHANGED},
        {window, WM_SIZE, kWParam | kLParam | kDefProc, SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom))},
    });
}

TEST_F(Lifecycle, MinimisingAndRestoringReportTheSizeTypes) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200);
    log().Start();
    ShowWindow(window, SW_MINIMIZE);
    log().Stop();
    EXPECT_TRUE(IsIconic(window));
    bool minimisedSize = false;
    // Searches the log instead of comparing a sequence, so the test depends on the size type being
    // reported and not on what else minimising sends.
    for (const LoggedMessage& entry : log().entries())
        if (entry.message == WM_SIZE && entry.wParam == SIZE_MINIMIZED) minimisedSize = true;
    EXPECT_TRUE(minimisedSize);

    log().Start();
    ShowWindow(window, SW_RESTORE);
    log().Stop();
    EXPECT_FALSE(IsIconic(window));
    // Restoring has to bring back the rectangle from before the minimising, 300 by 200 at 30, 40,
    // so it must have been remembered while the window was iconic.
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);
}

TEST_F(Lifecycle, SizeLimitsOfWmGetMinMaxInfoHoldForEveryResize) {
    WNDCLASSEXA limited;
    limited.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_GETMINMAXINFO) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // Equal minimum and maximum sizes leave 150 by 120 as the one size a resize can give.
            // ptMaxSize is the size of the maximised window.
            info->ptMinTrackSize = {150, 120};
            info->ptMaxTrackSize = {150, 120};
            info->ptMaxSize = {150, 120};
            // Returning here keeps the message from the default procedure, so the limits stand as
            // written.
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    };
    limited.lpszClassName = "Limited";
    ASSERT_NE(RegisterClassExA(&limited), 0);
    // Asks for 400 by 400, so the width of 150 found below shows that the limits already apply at
    // creation.
    HWND window = CreateWindowExA(0, "Limited", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                                  400, nullptr, nullptr, nullptr, nullptr);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 150);

    // The person drags the bottom-right corner outwards.
    InjectMouseButton(MouseButton::kLeft, true, POINT{rect.right - 1, rect.bottom - 1});
    // The pointer travels 101 pixels in both directions from the corner, which without limits
    // would make the window 251 by 221.
    InjectMouseMove(POINT{rect.right + 100, rect.bottom + 100});
    InjectMouseButton(MouseButton::kLeft, false, POINT{rect.right + 100, rect.bottom + 100});
    PumpMessages();
    RECT after;
    GetWindowRect(window, &after);
    EXPECT_EQ(after.right - after.left, 150);
    EXPECT_EQ(after.bottom - after.top, 120);

    // A window manager's resize request is held to the limits too.
    RequestWindowRect(window, RECT{0, 0, 600, 500});
    PumpMessages();
    GetWindowRect(window, &after);
    // The limits hold the size but not the place: the requested left edge of 0 is taken, while the
    // width of 600 is cut to 150.
    EXPECT_EQ(after.left, 0);
    EXPECT_EQ(after.right - after.left, 150);
}

TEST_F(Lifecycle, DestructionGoesToTheWindowThenItsChildren) {
    HWND parent = CreatePlain(WS_OVERLAPPED);
    HWND child = CreatePlain(WS_CHILD, 0, 0, 10, 10, parent);
    HWND grandchild = CreatePlain(WS_CHILD, 0, 0, 5, 5, child);
    log().Start();
    EXPECT_TRUE(DestroyWindow(parent));
    log().Stop();
    // WM_DESTROY goes from the top down, so a window still has its children when it hears it.
    // WM_NCDESTROY goes from the bottom up, so it is the last message a window gets, after those
    // below it are finished.
    ExpectSequence({
        {parent, WM_DESTROY},
        {child, WM_DESTROY},
        {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY},
        {child, WM_NCDESTROY},
        {parent, WM_NCDESTROY},
    });
    for (HWND gone : {parent, child, grandchild}) {
        EXPECT_FALSE(IsWindow(gone));
        // A stale handle answers nothing.
        EXPECT_EQ(SendMessageA(gone, WM_GETTEXTLENGTH, 0, 0), 0);
        RECT rect;
        EXPECT_FALSE(GetWindowRect(gone, &rect));
        EXPECT_EQ(GetWindowLongPtrA(gone, GWL_USERDATA), 0);
    }
}

TEST_F(Lifecycle, WindowLongsAndCaption) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW);
    // Needs 45 bits, so a value cut to 32 bits on the way in or out would not compare equal.
    auto pointerValue = static_cast<LONG_PTR>(0x123456789ABCLL);
    SetWindowLongPtrA(window, GWL_USERDATA, pointerValue);
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_USERDATA), pointerValue);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & static_cast<LONG>(WS_MAXIMIZEBOX),
              static_cast<LONG>(WS_MAXIMIZEBOX));
    // Clears one bit and writes the others back as they were, since SetWindowLongA replaces the
    // whole style.
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~WS_MAXIMIZEBOX);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & static_cast<LONG>(WS_MAXIMIZEBOX), 0);
    EXPECT_TRUE(SetWindowTextA(window, "25 fps clip"));
    char text[8];
    // The title has 11 characters and the buffer 8, one of which goes to the terminating null.
    // Seven are copied, so the text ends after the space, and the return value leaves out the
    // null.
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 7);
    EXPECT_STREQ(text, "25 fps ");
}

TEST_F(Lifecycle, CoordinateMappingFollowsTheNonClientArea) {
    HWND parent = CreatePlain(WS_OVERLAPPEDWINDOW, 100, 50, 400, 300);
    HWND child = CreatePlain(WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, parent);
    RECT rect;
    GetWindowRect(child, &rect);
    // The parent's left edge, its 4-pixel frame and the child's offset give 114. Downwards the
    // 19-pixel caption is added, which gives 93. A child's position counts from the parent's
    // client area, not from its window corner.
    EXPECT_EQ(rect.left, 100 + 4 + 10);
    EXPECT_EQ(rect.top, 50 + 4 + 19 + 20);
    POINT point{0, 0};
    ClientToScreen(child, &point);
    // The child has no frame or caption, so its client origin is also its window corner. Mapping
    // that point into the parent then gives back the position it was created with.
    EXPECT_EQ(point.x, rect.left);
    ScreenToClient(parent, &point);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
}

TEST_F(Lifecycle, ZOrderAndNextWindow) {
    HWND first = CreatePlain(WS_OVERLAPPED | WS_VISIBLE);
    HWND second = CreatePlain(WS_OVERLAPPED | WS_VISIBLE);
    // A new window goes on top of the others, so the one made last comes first.
    EXPECT_EQ(GetTopWindow(nullptr), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
    // The two flags make the zeros for place and size count for nothing, so just the order
    // changes.
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(nullptr), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    // The window at the bottom has no next one; the order does not wrap round.
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
}

TEST_F(Lifecycle, TheDesktopWindowCoversTheDisplaysArea) {
    RECT rect;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &rect));
    // The display of the fixture is 1024 by 768, and the desktop window and the screen metric must
    // agree on it.
    EXPECT_EQ(rect.right - rect.left, 1024);
    EXPECT_EQ(rect.bottom - rect.top, 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

}  // namespace

namespace {

// ShowWindow(SW_SHOW) of an overlapped window: shown, activated, its
// background erased before the change is reported; the paint that follows
// erases nothing more.
TEST_F(Lifecycle, ShowingAnOverlappedWindowErasesOnceWhileItIsShown) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW);
    ASSERT_FALSE(IsWindowVisible(window));
    // Names the erase and paint messages for the log. The sequence below expects others as well,
    // so the list adds to what is recorded and is no filter.
    log().Start({WM_ERASEBKGND, WM_PAINT});
    ShowWindow(window, SW_SHOW);
    // WM_PAINT is delivered when messages are pumped, not by ShowWindow, so it would be missing
    // from the log without this.
    PumpMessages();
    log().Stop();
    // The erase stands before WM_WINDOWPOSCHANGED and no second one is listed before WM_PAINT. The
    // activation messages are optional, because their order is the subject of other tests.
    ExpectSequence(
        {{window, WM_SHOWWINDOW, kWParam, TRUE},
         {window, WM_WINDOWPOSCHANGING, kWParamBits, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE},
         {window, WM_WINDOWPOSCHANGING, kOptional},
         {window, WM_ACTIVATEAPP, kOptional | kWParam, TRUE},
         {window, WM_NCACTIVATE, kOptional | kWParam, TRUE},
         {window, WM_ACTIVATE, kOptional},
         {window, WM_SETFOCUS, kOptional | kDefProc},
         {window, WM_ERASEBKGND},
         {window, WM_WINDOWPOSCHANGED, kWParamBits, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE},
         {window, WM_PAINT}});
}

}  // namespace
