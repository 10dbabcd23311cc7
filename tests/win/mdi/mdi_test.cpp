// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/mdi/mdi_sequences.h"
#include "win/win_fixture.h"

// The MDI client: children, their activation, closing through the close
// box, and the arrangement commands.

namespace {

using Mdi = WinTest;

// The answer is nullptr when no child is left, which the closing tests rely on.
HWND ActiveChild(HWND client) {
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
}

// The client has no border of its own here, so its client area is as large as the frame's.
TEST_F(Mdi, TheFrameSizesItsClientToItsClientArea) {
    HWND frame = CreateFrame();
    ASSERT_TRUE(IsWindow(client));
    RECT frameClient, clientRect;
    GetClientRect(frame, &frameClient);
    GetClientRect(client, &clientRect);
    EXPECT_EQ(clientRect.right, frameClient.right);
    EXPECT_EQ(clientRect.bottom, frameClient.bottom);
    // Two empty rectangles would pass the comparisons above as well.
    EXPECT_GT(clientRect.right, 0);
    EXPECT_EQ(GetDlgCtrlID(client), 3244);
}

// Ids are given out in the order of creation, starting at 1310, and each new child takes the
// activation and the focus from the one before.
TEST_F(Mdi, AChildGetsTheFirstChildIdAndBecomesActive) {
    CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    EXPECT_EQ(GetDlgCtrlID(first), 1310);
    EXPECT_EQ(GetDlgCtrlID(second), 1311);
    EXPECT_EQ(ActiveChild(client), second);
    EXPECT_EQ(GetFocus(), second);
    LONG style = GetWindowLongA(second, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    // The masked value is compared with the whole mask, as a bare test with & would be content
    // with a single bit. WS_CAPTION alone already consists of two.
    EXPECT_EQ(style & static_cast<LONG>(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU),
              static_cast<LONG>(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
}

TEST_F(Mdi, ActivationBetweenTwoChildren) {
    CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    // The sequence needs `first` to be inactive at the start; the child made last is the active
    // one.
    ASSERT_EQ(ActiveChild(client), second);
    log().Start();
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    log().Stop();
    // The client raises the child, which asks for the activation itself;
    // the raise is reported last.
    ExpectSequence(Then(Then({{first, WM_WINDOWPOSCHANGING, kWParamBits, SWP_NOSIZE | SWP_NOMOVE},
                              {first, WM_CHILDACTIVATE}},
                             MdiActivation(second, first)),
                        {{first, WM_WINDOWPOSCHANGED}}));
    EXPECT_EQ(ActiveChild(client), first);
    EXPECT_EQ(GetFocus(), first);
    // GW_CHILD gives the child at the top of the z-order.
    EXPECT_EQ(GetWindow(client, GW_CHILD), first);  // brought to the top
}

TEST_F(Mdi, AVisibleChildIsShownThenActivatedThroughWmChildActivate) {
    CreateFrame();
    HWND first = CreateChild("first");
    // The client's part is recorded too, so the focus can be seen passing through it on its way to
    // the child.
    log().RecordClient(true);
    log().Start();
    HWND second = CreateChild("second");
    log().Stop();
    // The child is shown first and activated afterwards, by its answer to WM_CHILDACTIVATE. The
    // second list resembles MdiActivation but is spelled out, since the client's WM_SETFOCUS and
    // WM_KILLFOCUS come in between. The id in WM_PARENTNOTIFY is 1311, as 1310 belongs to `first`.
    ExpectSequence(
        Then({{second, WM_GETMINMAXINFO, kOptional},
              {second, WM_NCCREATE},
              {second, WM_CREATE},
              {second, WM_SIZE, kWParam, SIZE_RESTORED},
              {second, WM_MOVE},
              {client, WM_PARENTNOTIFY, kWParam, MAKEWPARAM(WM_CREATE, 1311)},
              {second, WM_SHOWWINDOW, kWParam, TRUE},
              {second, WM_WINDOWPOSCHANGING, kWParamBits, SWP_SHOWWINDOW | SWP_NOACTIVATE},
              {second, WM_WINDOWPOSCHANGED, kWParamBits, SWP_SHOWWINDOW | SWP_NOACTIVATE},
              {client, WM_MDIREFRESHMENU},
              // Already on top: the raise changes nothing but asks for the
              // activation, so no WM_WINDOWPOSCHANGED follows.
              {second, WM_WINDOWPOSCHANGING},
              {second, WM_CHILDACTIVATE}},
             {
                 {first, WM_NCACTIVATE, kWParam | kDefProc, FALSE},
                 {first, WM_MDIACTIVATE, kWParam | kLParam | kDefProc,
                  reinterpret_cast<WPARAM>(first), reinterpret_cast<LPARAM>(second)},
                 {second, WM_WINDOWPOSCHANGING, kWParamBits | kDefProc, SWP_NOACTIVATE},
                 {second, WM_NCACTIVATE, kWParam | kDefProc, TRUE},
                 {first, WM_KILLFOCUS, kDefProc},
                 {client, WM_SETFOCUS},
                 {client, WM_KILLFOCUS},
                 {second, WM_SETFOCUS, kDefProc},
                 {second, WM_MDIACTIVATE, kWParam | kLParam | kDefProc,
                  reinterpret_cast<WPARAM>(first), reinterpret_cast<LPARAM>(second)},
             }));
    EXPECT_TRUE(IsWindowVisible(second));
}

TEST_F(Mdi, AClickActivatesTheChildUnderIt) {
    CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    // The children are put side by side, one from 0 to 100 and one from 200 to 300, so the click
    // cannot meet `second`. SWP_NOACTIVATE and SWP_NOZORDER leave `second` active, so only the
    // click can change that.
    SetWindowPos(first, nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(second, nullptr, 200, 0, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rect;
    GetWindowRect(first, &rect);
    // Injected clicks take screen coordinates, which is what GetWindowRect returns.
    InjectMouseClick(POINT{rect.left + 50, rect.top + 60});
    PumpMessages();
    EXPECT_EQ(ActiveChild(client), first);
}

TEST_F(Mdi, CloseBoxClosesTheChildAndActivatesTheOther) {
    CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    RECT rect;
    // The click lands 14 pixels left of the right edge and 13 below the top: for a child with its
    // right edge at 300 and its top at 20, at 286, 33.
    GetWindowRect(second, &rect);
    // The close box sits at the right end of the caption.
    POINT closeBox{rect.right - 4 - 2 - 8, rect.top + 4 + 9};
    log().Start();
    InjectMouseClick(closeBox);
    PumpMessages();
    log().Stop();
    // The other child is active before the closed one is hidden and destroyed, so there is no
    // moment without an active child. From WM_CLOSE on, all of it happens inside the default
    // procedure's answer, hence kDefProc throughout.
    ExpectSequence(Then(Then({{second, WM_NCLBUTTONDOWN, kWParam, static_cast<WPARAM>(HTCLOSE)},
                              {second, WM_NCLBUTTONUP, kOptional},
                              {second, WM_SYSCOMMAND, kWParam, SC_CLOSE},
                              {second, WM_CLOSE, kDefProc}},
                             MdiActivation(second, first)),
                        {
                            {second, WM_SHOWWINDOW, kWParam | kDefProc, FALSE},
                            {second, WM_WINDOWPOSCHANGING, kWParamBits | kDefProc, SWP_HIDEWINDOW},
                            {second, WM_WINDOWPOSCHANGED, kWParamBits | kDefProc, SWP_HIDEWINDOW},
                            {second, WM_DESTROY, kDefProc},
                            {second, WM_NCDESTROY, kDefProc},
                        }));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(ActiveChild(client), first);
}

TEST_F(Mdi, ClosingTheLastChildLeavesNoneActive) {
    CreateFrame();
    HWND only = CreateChild("only");
    // Sent rather than posted, so the closing is complete when the call returns.
    SendMessageA(only, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(only));
    EXPECT_EQ(ActiveChild(client), nullptr);
}

// When a child goes, those with higher ids move down by one: `third` had 1312 and takes over 1311.
// An id must therefore not be kept as a lasting name for a child.
TEST_F(Mdi, ChildIdsStayContiguousAfterAChildGoes) {
    CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    HWND third = CreateChild("third");
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(second), 0);
    EXPECT_EQ(GetDlgCtrlID(first), 1310);
    EXPECT_EQ(GetDlgCtrlID(third), 1311);
}

TEST_F(Mdi, AChildDestroyedDirectlyLeavesTheClientAsWmMdiDestroyDoes) {
    CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    HWND third = CreateChild("third");
    ASSERT_EQ(ActiveChild(client), third);
    // DestroyWindow sends no WM_MDIDESTROY, so the client has to notice by other means that its
    // active child is gone and pick the next.
    EXPECT_TRUE(DestroyWindow(third));
    EXPECT_EQ(ActiveChild(client), second);  // the next one down
    EXPECT_EQ(GetFocus(), second);
    DestroyWindow(first);  // not active: the active one stays
    EXPECT_EQ(ActiveChild(client), second);
    // `second` had 1311 and moved down when `first` went. The next new child thus gets 1311,
    // although it is the fourth one made.
    EXPECT_EQ(GetDlgCtrlID(second), 1310);
    HWND fourth = CreateChild("fourth");
    EXPECT_EQ(GetDlgCtrlID(fourth), 1311);  // no id given twice
    // `fourth` is active by now, so an inactive child goes first and then the last one, after
    // which none may be reported.
    DestroyWindow(second);
    DestroyWindow(fourth);
    EXPECT_EQ(ActiveChild(client), nullptr);
}

TEST_F(Mdi, MinimiseFromTheSystemCommandAndRestore) {
    CreateFrame();
    HWND child = CreateChild("child");
    RECT before;
    // Restoring has to bring back the place and width from before the minimising, so they are
    // noted first.
    GetWindowRect(child, &before);
    SendMessageA(child, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(child));
    SendMessageA(child, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(child));
    RECT after;
    GetWindowRect(child, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(Mdi, TileAndCascadeCoverTheClient) {
    CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    RECT area;
    GetClientRect(client, &area);
    SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    RECT a, b;
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    // Vertical tiling sets the children side by side, each half the client's width rounded down: a
    // client 641 wide gives two of 320, together 640, which is 641 / 2 * 2.
    EXPECT_EQ((a.right - a.left) + (b.right - b.left), area.right / 2 * 2);
    EXPECT_EQ(a.bottom - a.top, area.bottom);
    SendMessageA(client, WM_MDICASCADE, 0, 0);
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    // Needed beside the next check, which two children lying exactly on top of each other would
    // pass with 0 equal to 0.
    EXPECT_NE(a.left, b.left);
    EXPECT_EQ(b.left - a.left, b.top - a.top);  // staggered diagonally
}

TEST_F(Mdi, ArrangeIconsLinesMinimisedChildrenAlongTheBottom) {
    CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    ShowWindow(first, SW_MINIMIZE);
    ShowWindow(second, SW_MINIMIZE);
    SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
    RECT area, a, b;
    GetClientRect(client, &area);
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    // Window rectangles are in screen coordinates and the client area starts at 0, so the client's
    // origin is subtracted before the bottoms are compared.
    POINT origin{0, 0};
    ClientToScreen(client, &origin);
    EXPECT_EQ(a.bottom - origin.y, area.bottom);
    EXPECT_EQ(b.bottom - origin.y, area.bottom);
    // Both stand on the same bottom line, so different left edges show that they do not share one
    // spot.
    EXPECT_NE(a.left, b.left);
}

TEST_F(Mdi, CtrlF4ClosesTheActiveChildThroughTheClientsKeys) {
    CreateFrame();
    HWND child = CreateChild("child");
    InjectKeyStroke(VK_F4, kControl);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Ctrl+F4 is an MDI accelerator that has to be offered to the client before the usual
        // translation. When the call reports the message as handled it must not be dispatched as
        // well, or the key would also reach the child.
        if (TranslateMDISysAccel(client, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    EXPECT_FALSE(IsWindow(child));
}

}  // namespace

namespace {

// A failed GetControlLook gives false too, so it is the EXPECT_TRUE checks that show the look can
// be read.
bool CaptionActive(HWND window) {
    ControlLook look;
    return GetControlLook(window, &look) && look.captionActive;
}

// Which caption is drawn active follows WM_NCACTIVATE: the active child's
// while its frame is active, none while the frame is not.
TEST_F(Mdi, OnlyTheActiveChildsCaptionIsDrawnActiveAndOnlyWhileTheFrameIs) {
    HWND frame = CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    EXPECT_TRUE(CaptionActive(second));
    EXPECT_FALSE(CaptionActive(first));
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_TRUE(CaptionActive(first));
    EXPECT_FALSE(CaptionActive(second));
    // Sent by hand, this stands for the frame losing its activation without a second top-level
    // window. The frame's default procedure passes the message on to the active child.
    SendMessageA(frame, WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(CaptionActive(first));
    EXPECT_FALSE(CaptionActive(frame));
    SendMessageA(frame, WM_NCACTIVATE, TRUE, 0);
    // The active mark returns to `first`, as the client's choice of active child did not change
    // while the frame was inactive.
    EXPECT_TRUE(CaptionActive(first));
    EXPECT_FALSE(CaptionActive(second));
}

}  // namespace

namespace {

// Minimising the active child: its new state reported first, then it asks
// for the activation (WM_CHILDACTIVATE), which it already has.
TEST_F(Mdi, MinimisingTheActiveChildEndsWithItsChildActivation) {
    CreateFrame();
    // With another child there, the test can show that minimising does not hand the activation on
    // to it.
    CreateChild("first");
    HWND second = CreateChild("second");
    log().Start();
    ShowWindow(second, SW_MINIMIZE);
    log().Stop();
    // The list ends with WM_CHILDACTIVATE: had the activation moved, the messages of MdiActivation
    // would have to follow it.
    ExpectSequence(
        {{second, WM_WINDOWPOSCHANGING, kWParamBits, SWP_FRAMECHANGED | SWP_STATECHANGED},
         {second, WM_GETMINMAXINFO, kOptional | kDefProc},
         {second, WM_NCCALCSIZE, kOptional | kWParam, TRUE},
         {second, WM_WINDOWPOSCHANGED, kWParamBits, SWP_FRAMECHANGED | SWP_STATECHANGED},
         {second, WM_MOVE, kDefProc},
         {second, WM_SIZE, kWParam | kDefProc, SIZE_MINIMIZED},
         {second, WM_CHILDACTIVATE, kWParam | kLParam, 0, 0}});
    // A minimised child stays the client's active one.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), second);
}

}  // namespace
