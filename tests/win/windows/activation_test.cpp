// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/win_fixture.h"

// Activation of top-level windows as the system orders it: the old window
// is deactivated before it loses the focus, the new one is activated between
// its two position messages, and the program hears WM_ACTIVATEAPP when its
// first window activates and when its last one deactivates.

namespace {

using Activation = WinTest;

// Checks the order in which activation, focus and position messages reach top-level windows when
// one is shown, hidden or destroyed. Most tests make windows quietly, start the log, do one thing
// and compare the recorded messages, then ask for the active and focused window. Two tests
// register procedures of their own, to look at the focus in the middle of a deactivation and to
// withhold WM_ACTIVATE from the default handling. Windows created visible take the activation at
// once, so the order of creation decides which window is active at the start.
TEST_F(Activation, ShowingASecondWindowDeactivatesTheFirstBeforeItsFocusMoves) {
    HWND first = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND second = CreatePlain(WS_OVERLAPPEDWINDOW, 300, 200);
    ASSERT_EQ(GetFocus(), first);
    log().Start();
    ShowWindow(second, SW_SHOW);
    log().Stop();
    // The messages name their counterpart: WM_ACTIVATE carries the other window in lParam,
    // WM_KILLFOCUS the window that gains the focus and WM_SETFOCUS the one that lost it.
    // WM_ACTIVATEAPP is not listed, because the program was active already.
    ExpectSequence({
        {second, WM_SHOWWINDOW, kWParam, TRUE},
        {second, WM_WINDOWPOSCHANGING, kWParamBits, SWP_SHOWWINDOW},
        {first, WM_NCACTIVATE, kWParam, FALSE},
        {first, WM_ACTIVATE, kWParam | kLParam, WA_INACTIVE, reinterpret_cast<LPARAM>(second)},
        {second, WM_WINDOWPOSCHANGING, kWParamBits | kOptional, SWP_NOACTIVATE},  // the raise
        {second, WM_NCACTIVATE, kWParam, TRUE},
        {second, WM_ACTIVATE, kWParam | kLParam, WA_ACTIVE, reinterpret_cast<LPARAM>(first)},
        {first, WM_KILLFOCUS, kWParam | kDefProc, reinterpret_cast<WPARAM>(second)},
        {second, WM_SETFOCUS, kWParam | kDefProc, reinterpret_cast<WPARAM>(first)},
        {second, WM_WINDOWPOSCHANGED, kWParamBits, SWP_SHOWWINDOW},
    });
    EXPECT_EQ(GetActiveWindow(), second);
}

// Hiding or destroying the program's only active window: deactivation,
// then WM_ACTIVATEAPP(FALSE), then the focus goes.
struct LastWindowCase {
    const char* name;
    // True calls DestroyWindow, false hides the window with SW_HIDE.
    bool destroy;
};

// WinTest is already a gtest Test, so just the parameter interface is added; TestWithParam would
// bring in a second Test base.
class LastWindowGoes : public WinTest, public ::testing::WithParamInterface<LastWindowCase> {};

TEST_P(LastWindowGoes, DeactivatesThenLosesTheFocus) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_EQ(GetFocus(), window);
    log().Start();
    if (GetParam().destroy)
        DestroyWindow(window);
    else
        ShowWindow(window, SW_HIDE);
    log().Stop();
    std::vector<ExpectedMessage> expected;
    // WM_SHOWWINDOW is expected when hiding but not when destroying. With the six shared messages,
    // Hidden expects 1 + 6 = 7 and Destroyed 6 + 2 = 8.
    if (!GetParam().destroy) expected.push_back({window, WM_SHOWWINDOW, kWParam, FALSE});
    std::vector<ExpectedMessage> rest = {
        {window, WM_WINDOWPOSCHANGING, kWParamBits, SWP_HIDEWINDOW | SWP_NOACTIVATE},
        {window, WM_WINDOWPOSCHANGED, kWParamBits, SWP_HIDEWINDOW | SWP_NOACTIVATE},
        {window, WM_NCACTIVATE, kWParam, FALSE},
        {window, WM_ACTIVATE, kWParam, WA_INACTIVE},
        {window, WM_ACTIVATEAPP, kWParam, FALSE},
        {window, WM_KILLFOCUS, kWParam, 0},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The window is already inactive and without focus when WM_DESTROY arrives.
    if (GetParam().destroy) {
        expected.push_back({window, WM_DESTROY});
        expected.push_back({window, WM_NCDESTROY});
    }
    ExpectSequence(expected);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Activation, LastWindowGoes,
                         ::testing::Values(LastWindowCase{"Hidden", false},
                                           LastWindowCase{"Destroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Activation, AWindowStillHasTheFocusWhileItLearnsItIsInactive) {
    // Static because the window procedure must be a plain function pointer, and a lambda that
    // captured a local could not become one.
    static HWND focusWhenDeactivated = nullptr;
    WNDCLASSEXA witness;
    witness.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The state is in the low word; the high word tells whether the window is minimised and
        // has to be masked off.
        if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
            focusWhenDeactivated = GetFocus();
        return DefWindowProcA(window, message, wParam, lParam);
    };
    witness.lpszClassName = "FocusWitness";
    ASSERT_NE(RegisterClassExA(&witness), 0);
    HWND window = CreateWindowExA(0, "FocusWitness", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND control = CreatePlain(WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, window);
    // With the focus on a child control, the check can tell the control still having the focus
    // from the focus having fallen back to its top-level window.
    SetFocus(control);
    // Created visible, so it activates itself and sends the witness its WM_ACTIVATE with
    // WA_INACTIVE.
    HWND other = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200);
    EXPECT_EQ(focusWhenDeactivated, control);
    EXPECT_EQ(GetFocus(), other);
}

TEST_F(Activation, SwitchingBetweenTheProgramsWindowsIsNoApplicationChange) {
    HWND first = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND second = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200);
    log().Start();
    SetActiveWindow(first);
    ShowWindow(first, SW_HIDE);  // the activation passes to the other window
    log().Stop();
    // Looks through the whole log, since a WM_ACTIVATEAPP to either window, with either value,
    // would be wrong while one of them stays active.
    for (const LoggedMessage& entry : log().entries())
        EXPECT_NE(entry.message, WM_ACTIVATEAPP) << "to " << entry.window;
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second);
}

TEST_F(Activation, AProcedureThatKeepsWmActivateToItselfStillGetsTheFocus) {
    WNDCLASSEXA silent;
    silent.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Default handling of WM_ACTIVATE is what normally sets the focus. Keeping the message
        // from it means the focus has to be moved by the activation itself.
        if (message == WM_ACTIVATE) return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    };
    silent.lpszClassName = "SilentActivate";
    ASSERT_NE(RegisterClassExA(&silent), 0);
    HWND first = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_EQ(GetFocus(), first);
    HWND window = CreateWindowExA(0, "SilentActivate", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  200, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);  // not left in the window it deactivated
}

}  // namespace
