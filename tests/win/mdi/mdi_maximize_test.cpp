// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "win/mdi/mdi_sequences.h"
#include "win/win_fixture.h"

// A maximised MDI child: created so, made so, switched and closed, with its
// system menu and boxes in the frame's menu bar and its title in the
// frame's caption.

namespace {

using MdiMaximize = WinTest;

// WM_MDIGETACTIVE answers with the active child, or nullptr when the client has none. The null
// lParam leaves out the maximised flag it could also report, so the tests ask IsZoomed for that.
HWND ActiveChild(HWND client) {
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
}

// The buffer starts zeroed, so a failed read gives an empty string. A title longer than 299
// characters comes back cut, as the last byte is kept for the terminator.
std::string Caption(HWND window) {
    char text[300] = {};
    GetWindowTextA(window, text, int(sizeof text));
    return text;
}

// Whether the frame's menu bar carries `child`'s system menu first and its
// minimise, restore and close boxes last, at the right end; with nullptr,
// whether it carries no child's at all.
::testing::AssertionResult BarShowsChild(HWND frame, HWND child) {
    HMENU bar = GetMenu(frame);
    int count = GetMenuItemCount(bar);
    int bitmaps = 0;
    // MF_BITMAP lies in the low byte of the state, which holds flags for popups too, so the system
    // menu's item is counted along with the boxes. For a popup the high byte is its number of
    // items.
    for (int i = 0; i < count; ++i)
        if (GetMenuState(bar, UINT(i), MF_BYPOSITION) & MF_BITMAP) ++bitmaps;
    // Without a child a single bitmap item is already a leftover, wherever in the bar it stands.
    if (!child) {
        if (bitmaps == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << bitmaps << " child items left in the bar";
    }
    // Four bitmaps make a complete set: one system menu and three boxes. Fewer mean that a part is
    // missing, more that a former child's items are still there.
    if (bitmaps != 4 || count < 4) return ::testing::AssertionFailure() << bitmaps << " items";
    // FALSE asks for the menu the child has now; TRUE would reset that menu instead of returning
    // it. Comparing handles tells this child's menu from another child's that looks the same.
    if (GetSubMenu(bar, 0) != GetSystemMenu(child, FALSE))
        return ::testing::AssertionFailure() << "the first item is not the child's system menu";
    const UINT boxes[] = {UINT(SC_MINIMIZE), UINT(SC_RESTORE), UINT(SC_CLOSE)};
    // The boxes are found from the right end, because the number of the frame's own items before
    // them can differ. In a bar of 9 items they are expected at positions 6, 7 and 8.
    for (int i = 0; i < 3; ++i) {
        int position = count - 3 + i;
        // A popup at this position has no command id and gives -1, so it cannot pass for a box.
        // MF_HELP has the value of the right-justify flag, which is what puts the boxes at the
        // right end.
        if (GetMenuItemID(bar, position) != boxes[i] ||
            !(GetMenuState(bar, UINT(position), MF_BYPOSITION) & MF_HELP))
            return ::testing::AssertionFailure() << "box " << i << " is not where it belongs";
    }
    return ::testing::AssertionSuccess();
}

// Makes a child of the class "Child" in one of the two ways MDI offers: CreateWindowExA with
// WS_EX_MDICHILD and the client as parent, or WM_MDICREATE sent to the client. Both leave place
// and size to the defaults and return nullptr on failure, so a caller can hold them to the same
// results.
HWND CreateChildVia(HWND client, bool throughMdiCreate, const char* title, DWORD style) {
    if (!throughMdiCreate)
        return CreateWindowExA(WS_EX_MDICHILD, "Child", title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, client, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    MDICREATESTRUCTA create{};
    create.szClass = "Child";
    create.szTitle = title;
    create.hOwner = GetModuleHandleA(nullptr);
    create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
    create.style = style;
    return reinterpret_cast<HWND>(
        SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

// The parameter picks the route in CreateChildVia: false for CreateWindowExA, true for
// WM_MDICREATE.
class CreatedMaximized : public WinTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CreatedMaximized, TheChildFillsTheClientAndTheFrameShowsIt) {
    HWND frame = CreateFrame();
    // A child that is there before the maximised one shows that the state goes to the new child
    // alone, and that activation moves over to it.
    HWND other = CreateChild("other");
    // Only WS_MAXIMIZE is passed. That the child is nevertheless visible, checked below, comes
    // from the MDI creation itself.
    HWND child = CreateChildVia(client, GetParam(), "walk.mov", WS_MAXIMIZE);
    ASSERT_TRUE(IsWindow(child));
    EXPECT_TRUE(IsZoomed(child));
    EXPECT_FALSE(IsZoomed(other));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(ActiveChild(client), child);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(Caption(frame), "Kazmo Clip Converter - [walk.mov]");
    EXPECT_TRUE(BarShowsChild(frame, child));
    // Its client area is the MDI client's; caption and borders lie outside.
    RECT area, inside;
    // Client rectangles start at 0, 0, so right and bottom are the width and height. Equal sizes
    // alone would not notice a child that is shifted, hence the comparison of the two origins on
    // the screen further down.
    GetClientRect(client, &area);
    GetClientRect(child, &inside);
    EXPECT_EQ(inside.right, area.right);
    EXPECT_EQ(inside.bottom, area.bottom);
    POINT origin{0, 0}, clientOrigin{0, 0};
    ClientToScreen(child, &origin);
    ClientToScreen(client, &clientOrigin);
    EXPECT_EQ(origin.x, clientOrigin.x);
    EXPECT_EQ(origin.y, clientOrigin.y);
}

// Both routes run through the same checks, so a difference between them shows up as one failing
// instance.
INSTANTIATE_TEST_SUITE_P(MdiMaximize, CreatedMaximized, ::testing::Values(false, true),
                         [](const auto& info) {
                             // The returned text becomes the end of the test's name and has to be
                             // unique and free of spaces or punctuation.
                             return std::string(info.param ? "ThroughWmMdiCreate"
                                                           : "ThroughCreateWindowEx");
                         });

// The child is first created at its normal size (SIZE_RESTORED) and then maximised
// (SIZE_MAXIMIZED), all before the client gets WM_PARENTNOTIFY and before WM_SHOWWINDOW. Code that
// handles WM_SIZE must therefore expect two of them during creation.
TEST_F(MdiMaximize, CreationMaximisesBeforeTheParentHearsAndTheChildShows) {
    HWND frame = CreateFrame();
    // The sequence below names messages to the client itself, so those are recorded as well. The
    // log starts only once the frame exists, which keeps the frame's own creation out of it.
    log().RecordClient(true);
    log().Start({WM_NCCALCSIZE});
    HWND child = CreateChildVia(client, false, "walk.mov", WS_MAXIMIZE);
    log().Stop();
    // The first list runs up to WM_CHILDACTIVATE, the second holds what follows from it. The
    // second is written out instead of taken from MdiActivation because the recorded client adds
    // its own WM_SETFOCUS and WM_KILLFOCUS. WM_PARENTNOTIFY carries the event in the low word and
    // the child's id, 1310 for the first child, in the high one.
    ExpectSequence(Then(
        {
            {child, WM_GETMINMAXINFO, kOptional},
            {child, WM_NCCREATE},
            {child, WM_NCCALCSIZE, kWParam, FALSE},
            {child, WM_CREATE},
            {child, WM_SIZE, kWParam, SIZE_RESTORED},
            {child, WM_MOVE},
            {child, WM_GETMINMAXINFO},
            {child, WM_WINDOWPOSCHANGING, kWParamBits,
             SWP_STATECHANGED | SWP_FRAMECHANGED | SWP_NOACTIVATE},
            {child, WM_GETMINMAXINFO, kOptional | kDefProc},
            {child, WM_NCCALCSIZE, kWParam, TRUE},
            {child, WM_WINDOWPOSCHANGED, kWParamBits, SWP_STATECHANGED | SWP_FRAMECHANGED},
            {child, WM_MOVE, kOptional | kDefProc},
            {child, WM_SIZE, kWParam | kDefProc, SIZE_MAXIMIZED},
            // The frame's menu bar changed.
            {frame, WM_WINDOWPOSCHANGING, kWParamBits, SWP_FRAMECHANGED},
            {frame, WM_NCCALCSIZE, kWParam, TRUE},
            {frame, WM_WINDOWPOSCHANGED, kWParamBits, SWP_FRAMECHANGED},
            {client, WM_PARENTNOTIFY, kWParam, MAKEWPARAM(WM_CREATE, 1310)},
            {child, WM_SHOWWINDOW, kWParam, TRUE},
            {child, WM_WINDOWPOSCHANGING, kWParamBits, SWP_SHOWWINDOW},
            {child, WM_WINDOWPOSCHANGED, kWParamBits, SWP_SHOWWINDOW},
            {client, WM_MDIREFRESHMENU},
            {child, WM_WINDOWPOSCHANGING},
            {child, WM_CHILDACTIVATE},
        },
        {
            {child, WM_WINDOWPOSCHANGING, kWParamBits | kDefProc, SWP_NOACTIVATE},
            {child, WM_WINDOWPOSCHANGED, kOptional | kDefProc},
            {child, WM_NCACTIVATE, kWParam | kDefProc, TRUE},
            {client, WM_SETFOCUS},
            {client, WM_KILLFOCUS},
            {child, WM_SETFOCUS, kDefProc},
            {child, WM_MDIACTIVATE, kLParam | kDefProc, 0, reinterpret_cast<LPARAM>(child)},
        }));
}

// Maximising a child that is not active has to activate it too, since the frame shows the menu
// items and title of the active child.
TEST_F(MdiMaximize, MaximisingAnInactiveChildActivatesIt) {
    HWND frame = CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    // The last child made is the active one. Were it `first`, the activation part of the sequence
    // would not occur.
    ASSERT_EQ(ActiveChild(client), second);
    log().Start({WM_NCCALCSIZE});
    SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(first), 0);
    log().Stop();
    // The activation falls in the middle of the size change: `first` is asked and measured, takes
    // the activation over from `second`, and only then hears WM_WINDOWPOSCHANGED with its new
    // size. The inner Then joins the first two parts, the outer one adds the report and the
    // frame's new menu bar.
    ExpectSequence(Then(
        Then(
            {
                {first, WM_GETMINMAXINFO},
                {first, WM_WINDOWPOSCHANGING, kWParamBits, SWP_STATECHANGED | SWP_FRAMECHANGED},
                {first, WM_GETMINMAXINFO, kOptional | kDefProc},
                {first, WM_NCCALCSIZE, kWParam, TRUE},
                {first, WM_CHILDACTIVATE},
            },
            MdiActivation(second, first)),
        {
            {first, WM_WINDOWPOSCHANGED, kWParamBits, SWP_STATECHANGED},
            {first, WM_MOVE, kOptional | kDefProc},
            {first, WM_SIZE, kWParam | kDefProc, SIZE_MAXIMIZED},
            {frame, WM_WINDOWPOSCHANGING},
            {frame, WM_NCCALCSIZE, kWParam, TRUE},
            {frame, WM_WINDOWPOSCHANGED},
        }));
    EXPECT_TRUE(IsZoomed(first));
    EXPECT_EQ(ActiveChild(client), first);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(Caption(frame), "Kazmo Clip Converter - [first]");
}

// At most one child is maximised at a time. A plain WM_MDIACTIVATE therefore moves the state along
// with the activation: the old child is restored, and the frame's bar and caption change over to
// the new one.
TEST_F(MdiMaximize, ActivatingAnotherChildPassesTheMaximisedStateOn) {
    HWND frame = CreateFrame();
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    ShowWindow(second, SW_SHOWMAXIMIZED);
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_TRUE(IsZoomed(first));
    EXPECT_FALSE(IsZoomed(second));
    EXPECT_EQ(ActiveChild(client), first);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(Caption(frame), "Kazmo Clip Converter - [first]");
    EXPECT_TRUE(BarShowsChild(frame, first));
}

TEST_F(MdiMaximize, ClosingAMaximisedChildKeepsTheNextOneMaximised) {
    HWND frame = CreateFrame();
    // Counted before there is a child, so that the last check can tell whether the bar has
    // returned to exactly this length.
    int barItems = GetMenuItemCount(GetMenu(frame));
    HWND first = CreateChild("first");
    HWND second = CreateChild("second");
    HWND third = CreateChild("third");
    ShowWindow(third, SW_SHOWMAXIMIZED);
    // The close command is carried out before SendMessageA returns, so the results can be checked
    // without pumping messages. Next in line is `second`, the child made just before `third`.
    SendMessageA(third, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_FALSE(IsWindow(third));
    EXPECT_EQ(ActiveChild(client), second);
    EXPECT_TRUE(IsZoomed(second));
    // Children are never the active window in the Win32 sense; that stays the frame, while the
    // focus goes to the child.
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(Caption(frame), "Kazmo Clip Converter - [second]");
    EXPECT_TRUE(BarShowsChild(frame, second));

    // By now `second` holds the maximised state it inherited from `third`, so this asks for the
    // same handover once more, to `first`.
    DestroyWindow(second);  // directly, not through the client
    EXPECT_EQ(ActiveChild(client), first);
    EXPECT_TRUE(IsZoomed(first));
    EXPECT_EQ(GetFocus(), first);
    EXPECT_TRUE(BarShowsChild(frame, first));

    // No child remains to take the state over, so the frame must get its plain caption and bar
    // back.
    SendMessageA(first, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(ActiveChild(client), nullptr);
    EXPECT_EQ(Caption(frame), "Kazmo Clip Converter");
    EXPECT_TRUE(BarShowsChild(frame, nullptr));
    // BarShowsChild with nullptr looks for bitmap items only. The count also notices another item
    // left behind, or one of the frame's own removed by mistake.
    EXPECT_EQ(GetMenuItemCount(GetMenu(frame)), barItems);
    EXPECT_EQ(GetActiveWindow(), frame);
}

TEST_F(MdiMaximize, RestoringGivesTheFrameItsBarAndCaptionBack) {
    HWND frame = CreateFrame();
    HWND child = CreateChild("walk.mov");
    RECT before;
    // Taken before the child is maximised, as this is the place that restoring has to bring it
    // back to.
    GetWindowRect(child, &before);
    ShowWindow(child, SW_SHOWMAXIMIZED);
    log().Start({WM_NCCALCSIZE});
    SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
    log().Stop();
    // WM_CHILDACTIVATE is followed by no activation messages here, because the child is already
    // the active one. The frame is recalculated last, when its bar loses the child's items.
    ExpectSequence({
        {child, WM_WINDOWPOSCHANGING, kWParamBits, SWP_STATECHANGED | SWP_FRAMECHANGED},
        {child, WM_GETMINMAXINFO, kOptional | kDefProc},
        {child, WM_NCCALCSIZE, kWParam, TRUE},
        {child, WM_CHILDACTIVATE},
        {child, WM_WINDOWPOSCHANGED, kWParamBits, SWP_STATECHANGED},
        {child, WM_MOVE, kOptional | kDefProc},
        {child, WM_SIZE, kWParam | kDefProc, SIZE_RESTORED},
        {frame, WM_WINDOWPOSCHANGING},
        {frame, WM_NCCALCSIZE, kWParam, TRUE},
        {frame, WM_WINDOWPOSCHANGED},
    });
    EXPECT_FALSE(IsZoomed(child));
    EXPECT_EQ(Caption(frame), "Kazmo Clip Converter");
    EXPECT_TRUE(BarShowsChild(frame, nullptr));
    RECT after;
    GetWindowRect(child, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
}

// When the frame's menu is exchanged while a child is maximised, the child's four items have to
// move from the old bar to the new one.
TEST_F(MdiMaximize, ANewFrameMenuTakesOverTheMaximisedChildsItems) {
    HWND frame = CreateFrame();
    HWND child = CreateChild("walk.mov");
    ShowWindow(child, SW_SHOWMAXIMIZED);
    HMENU old = GetMenu(frame);
    HMENU replacement = CreateMenu();
    AppendMenuA(replacement, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&Movie");
    // WM_MDISETMENU answers with the menu it replaced. The lParam of 0 names no new window menu.
    EXPECT_EQ(reinterpret_cast<HMENU>(
                  SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(replacement), 0)),
              old);
    EXPECT_TRUE(BarShowsChild(frame, child));
    // The old bar has to be rid of the child's items before it is destroyed: DestroyMenu also
    // destroys submenus, and would take the child's live system menu with it.
    for (int i = 0; i < GetMenuItemCount(old); ++i)
        EXPECT_FALSE(GetMenuState(old, UINT(i), MF_BYPOSITION) & MF_BITMAP);
    // A menu is destroyed along with the window it is attached to. The replaced one is attached to
    // none any more, so the test has to destroy it.
    DestroyMenu(old);
}

// The caption is put together as the frame's title, then " - [", the child's title and "]". A
// change to either title must renew it while the child is maximised.
TEST_F(MdiMaximize, TheFramesCaptionFollowsTheTitlesOfFrameAndChild) {
    HWND frame = CreateFrame();
    HWND child = CreateChild("walk.mov");
    ShowWindow(child, SW_SHOWMAXIMIZED);
    SetWindowTextA(child, "25 fps walk.mov");
    EXPECT_EQ(Caption(frame), "Kazmo Clip Converter - [25 fps walk.mov]");
    // The text set here is the frame's title alone, yet the child's part must still be appended to
    // it.
    SetWindowTextA(frame, "Converter");
    EXPECT_EQ(Caption(frame), "Converter - [25 fps walk.mov]");
    // The bare new title shows that the frame's title is remembered apart from the child's, and
    // that the change made while maximised was kept.
    ShowWindow(child, SW_RESTORE);
    EXPECT_EQ(Caption(frame), "Converter");
}

// The boxes and the system menu in the frame's bar act on the child.
struct BarCommandCase {
    // Used as the end of the test's name, so letters and digits only.
    const char* name;
    // The command id of the item in the bar, which is the system command the child is to carry
    // out.
    UINT command;
    // Whether the child's window is gone afterwards. If so, `iconic` is not looked at.
    bool closed;
    // Whether the child ends up minimised; false with `closed` false means it is back at its
    // normal size.
    bool iconic;
};

class BarCommand : public WinTest, public ::testing::WithParamInterface<BarCommandCase> {};

TEST_P(BarCommand, ActsOnTheMaximisedChild) {
    HWND frame = CreateFrame();
    HWND child = CreateChild("walk.mov");
    ShowWindow(child, SW_SHOWMAXIMIZED);
    // The command is chosen on the frame, not on the child, so the test covers the way from the
    // frame's bar to the child.
    ASSERT_TRUE(ChooseMenuItem(frame, GetParam().command));
    PumpMessages();
    EXPECT_EQ(IsWindow(child) == FALSE, GetParam().closed);
    // A destroyed window has no state to ask about, so these checks are for the commands that keep
    // the child.
    if (!GetParam().closed) {
        EXPECT_FALSE(IsZoomed(child));
        EXPECT_EQ(IsIconic(child) != FALSE, GetParam().iconic);
    }
    // Each of the three commands leaves no maximised child, whether it is restored, minimised or
    // closed, so the frame looks the same after all of them.
    EXPECT_EQ(Caption(frame), "Kazmo Clip Converter");
    EXPECT_TRUE(BarShowsChild(frame, nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    MdiMaximize, BarCommand,
    ::testing::Values(BarCommandCase{"Restore", UINT(SC_RESTORE), false, false},
                      BarCommandCase{"Minimize", UINT(SC_MINIMIZE), false, true},
                      BarCommandCase{"Close", UINT(SC_CLOSE), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MdiMaximize, AMinimisedChildReportsNoClientSize) {
    CreateFrame();
    HWND child = CreateChild("child");
    log().Start();
    ShowWindow(child, SW_MINIMIZE);
    log().Stop();
    // Without this flag the test would also pass if no WM_SIZE came at all, since the checks in
    // the loop would simply not run.
    bool reported = false;
    for (const LoggedMessage& entry : log().entries()) {
        // For position messages the log's wParam holds the SWP_ flags, which the sequences compare
        // through kWParamBits. The real message carries them in the WINDOWPOS that lParam points
        // to.
        if (entry.window == child && entry.message == WM_WINDOWPOSCHANGING) {
            EXPECT_TRUE(entry.wParam & SWP_STATECHANGED);
        }
        // WM_SIZE packs the client width into the low word of lParam and the height into the high
        // one, so 0 means 0 by 0.
        if (entry.window == child && entry.message == WM_SIZE) {
            EXPECT_EQ(entry.wParam, SIZE_MINIMIZED);
            EXPECT_EQ(entry.lParam, 0);
            reported = true;
        }
    }
    EXPECT_TRUE(reported);
}

// A child that keeps itself hidden while it is made, as the program's movie
// window does by clearing SWP_SHOWWINDOW.
bool refusingShow = false;

// Changes made to the WINDOWPOS during WM_WINDOWPOSCHANGING take effect, so clearing
// SWP_SHOWWINDOW there keeps the window hidden. The message is recorded first, as it arrived, and
// the default procedure sees the changed flags.
LRESULT ShyChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Instance().Record(window, message, wParam, lParam);
    if (message == WM_WINDOWPOSCHANGING && refusingShow)
        reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
    return CallDefault(ShyChildProc,
                       [&] { return DefMDIChildProcA(window, message, wParam, lParam); });
}

TEST_F(MdiMaximize, AChildThatKeepsItselfHiddenTakesTheMaximisedStateHidden) {
    WNDCLASSEXA shy;
    shy.lpfnWndProc = ShyChildProc;
    shy.hInstance = GetModuleHandleA(nullptr);
    shy.lpszClassName = "ShyChild";
    ASSERT_NE(RegisterClassExA(&shy), 0);
    HWND frame = CreateFrame();
    HWND shown = CreateChild("shown");
    ShowWindow(shown, SW_SHOWMAXIMIZED);
    // Raised only around the creation. Left set, it would also defeat the ShowWindow further down
    // and spill into later tests that use this class.
    refusingShow = true;
    HWND hidden = CreateWindowExA(WS_EX_MDICHILD, "ShyChild", "walk.mov", 0, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, client, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    refusingShow = false;
    ASSERT_TRUE(IsWindow(hidden));
    // The child was created with style 0, so WS_CHILD must have come from the MDI creation.
    EXPECT_TRUE(GetWindowLongA(hidden, GWL_STYLE) & WS_CHILD);
    EXPECT_FALSE(IsWindowVisible(hidden));
    // Being hidden does not keep the child from becoming active, nor from taking the maximised
    // state away from `shown`.
    EXPECT_EQ(ActiveChild(client), hidden);
    EXPECT_TRUE(IsZoomed(hidden));
    EXPECT_FALSE(IsZoomed(shown));
    SetFocus(hidden);
    EXPECT_EQ(GetFocus(), hidden);
    // Showing it later must neither restore it nor need another activation; it appears maximised
    // at once.
    ShowWindow(hidden, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(hidden));
    EXPECT_TRUE(IsZoomed(hidden));
    EXPECT_EQ(Caption(frame), "Kazmo Clip Converter - [walk.mov]");
}

}  // namespace

namespace {

// Closing the maximised child, by WM_MDIDESTROY or by its close box: it is
// told first that it is being hidden, then the next child is maximised
// (the frame's menu bar takes its boxes), activated, and only then the
// closed one is hidden and destroyed.
TEST_F(MdiMaximize, ClosingTheMaximisedChildHandsItsStateOverBeforeItIsHidden) {
    // `how` labels a failure through SCOPED_TRACE, and `byCloseBox` picks the message that starts
    // the closing.
    struct Case {
        const char* how;
        bool byCloseBox;
    } cases[] = {{"WM_MDIDESTROY", false}, {"the close box", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each round builds its own frame and children and destroys the frame at its end, so the
        // second way of closing starts from the same state as the first.
        HWND frame = CreateFrame();
        HWND first = CreateChild("first");
        HWND second = CreateChild("second");
        ShowWindow(second, SW_SHOWMAXIMIZED);
        log().Start();
        if (c.byCloseBox)
            SendMessageA(second, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(second), 0);
        log().Stop();
        // What the client does answers the child's own default procedure
        // when the close box asked for it.
        const unsigned def = c.byCloseBox ? unsigned(kDefProc) : 0u;
        std::vector<ExpectedMessage> expected;
        // Only the close box goes through the child's own WM_SYSCOMMAND and WM_CLOSE. With
        // WM_MDIDESTROY the expected list starts out empty and the first message is WM_SHOWWINDOW.
        if (c.byCloseBox)
            expected = {{second, WM_SYSCOMMAND, kWParam, SC_CLOSE}, {second, WM_CLOSE, kDefProc}};
        // With `def` 0 an entry such as kWParam | def is simply kWParam. WM_MOVE and WM_SIZE carry
        // kDefProc either way, because they come from the first child's own default handling of
        // WM_WINDOWPOSCHANGED. Unlike the closing of a child that is not maximised, WM_SHOWWINDOW
        // comes before the activation changes hands, so MdiActivation does not fit here.
        expected = Then(
            expected,
            {{second, WM_SHOWWINDOW, kWParam | def, FALSE},
             {second, WM_NCACTIVATE, kWParam | def, FALSE},
             {second, WM_MDIACTIVATE, kWParam | kLParam | def, reinterpret_cast<WPARAM>(second),
              reinterpret_cast<LPARAM>(first)},
             {first, WM_GETMINMAXINFO, kOptional | def},
             {first, WM_WINDOWPOSCHANGING, kWParamBits | def, SWP_STATECHANGED | SWP_FRAMECHANGED},
             {first, WM_GETMINMAXINFO, kOptional | kDefProc},
             {first, WM_CHILDACTIVATE, def},
             {first, WM_WINDOWPOSCHANGED, kWParamBits | def, SWP_STATECHANGED},
             {first, WM_MOVE, kOptional | kDefProc},
             {first, WM_SIZE, kWParam | kDefProc, SIZE_MAXIMIZED},
             // The frame's menu bar now carries the first child's boxes
             // (the frame's own procedure calls no default one here).
             {frame, WM_WINDOWPOSCHANGING},
             {frame, WM_WINDOWPOSCHANGED},
             {first, WM_WINDOWPOSCHANGING, kWParamBits | def, SWP_NOACTIVATE},
             {first, WM_WINDOWPOSCHANGED, kOptional | def},
             {first, WM_NCACTIVATE, kWParam | def, TRUE},
             {second, WM_KILLFOCUS, kOptional | def},
             {first, WM_SETFOCUS, def},
             {first, WM_MDIACTIVATE, kWParam | kLParam | def, reinterpret_cast<WPARAM>(second),
              reinterpret_cast<LPARAM>(first)},
             {second, WM_WINDOWPOSCHANGING, kWParamBits | def, SWP_HIDEWINDOW},
             {second, WM_WINDOWPOSCHANGED, kWParamBits | def, SWP_HIDEWINDOW},
             {second, WM_DESTROY, def},
             {second, WM_NCDESTROY, def}});
        ExpectSequence(expected);
        EXPECT_FALSE(IsWindow(second));
        EXPECT_TRUE(IsZoomed(first));
        EXPECT_EQ(ActiveChild(client), first);
        EXPECT_TRUE(BarShowsChild(frame, first));
        DestroyWindow(frame);
    }
}

}  // namespace
