// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>

#include "win/win_fixture.h"

// Where activation and focus go around a modal question: the owner is
// disabled and inactive while it is up, and once it ends the owner is
// enabled first and then active again, with the focus back in the MDI
// child that had it.

namespace {

using ModalFocus = WinTest;

INT_PTR RecordingAboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Instance().Record(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The position of the first entry at or after `from` that `matches`; the
// record's size when there is none.
template <typename Match>
size_t Find(const std::vector<LoggedMessage>& entries, size_t from, Match matches) {
    for (size_t i = from; i < entries.size(); ++i)
        if (matches(entries[i])) return i;
    return entries.size();
}

void ExpectNoApplicationChange(const std::vector<LoggedMessage>& entries) {
    for (const LoggedMessage& entry : entries)
        EXPECT_NE(entry.message, WM_ACTIVATEAPP) << "to " << entry.window;
}

TEST_F(ModalFocus, AfterAModalDialogTheFrameIsActiveAndTheChildHasTheFocus) {
    HWND frame = CreateFrame();
    HWND child = CreateChild("walk.mov");
    ASSERT_EQ(GetFocus(), child);
    HWND dialog = nullptr;
    display.SetIdleHandler([&]() {
        dialog = GetActiveWindow();
        InjectKeyStroke(VK_RETURN);
        return true;
    });
    log().Start();
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), child, RecordingAboutProc, 0), IDOK);
    log().Stop();
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_TRUE(IsWindowEnabled(frame));
    ASSERT_NE(dialog, frame);

    const auto& entries = log().entries();
    size_t disabled = Find(entries, 0, [&](const LoggedMessage& e) {
        return e.window == frame && e.message == WM_ENABLE && e.wParam == FALSE;
    });
    size_t enabled = Find(entries, disabled, [&](const LoggedMessage& e) {
        return e.window == frame && e.message == WM_ENABLE && e.wParam == TRUE;
    });
    size_t hidden = Find(entries, 0, [&](const LoggedMessage& e) {
        return e.window == dialog && e.message == WM_WINDOWPOSCHANGING &&
               (e.wParam & SWP_HIDEWINDOW);
    });
    size_t dialogInactive = Find(entries, hidden, [&](const LoggedMessage& e) {
        return e.window == dialog && e.message == WM_ACTIVATE && LOWORD(e.wParam) == WA_INACTIVE;
    });
    size_t frameActive = Find(entries, dialogInactive, [&](const LoggedMessage& e) {
        return e.window == frame && e.message == WM_ACTIVATE && LOWORD(e.wParam) == WA_ACTIVE;
    });
    size_t childFocus = Find(entries, frameActive, [&](const LoggedMessage& e) {
        return e.window == child && e.message == WM_SETFOCUS;
    });
    size_t destroyed = Find(entries, 0, [&](const LoggedMessage& e) {
        return e.window == dialog && e.message == WM_DESTROY;
    });
    EXPECT_LT(disabled, enabled);
    EXPECT_LT(enabled, hidden) << "the owner is enabled before the dialog is hidden";
    EXPECT_LT(hidden, dialogInactive);
    EXPECT_LT(dialogInactive, frameActive);
    EXPECT_LT(frameActive, childFocus);
    EXPECT_LT(childFocus, destroyed);
    ExpectNoApplicationChange(entries);
}

// The whole visit of a modal dialog, as the system's record of it goes:
// the owner loses the focus and is disabled, the dialog is initialised,
// activated as it is told it shows and then appears; at the end the owner
// is enabled, the dialog hidden and deactivated, the owner activated and
// focused, and the dialog destroyed.
TEST_F(ModalFocus, AModalDialogsVisitInTheSystemsOrder) {
    HWND frame = CreateFrame();
    display.SetIdleHandler([&]() {
        InjectKeyStroke(VK_RETURN);
        return true;
    });
    log().Start();
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), frame, RecordingAboutProc, 0), IDOK);
    log().Stop();
    ASSERT_FALSE(log().entries().empty());
    HWND dialog = nullptr;
    for (const LoggedMessage& entry : log().entries())
        if (entry.message == WM_INITDIALOG) dialog = entry.window;
    ASSERT_NE(dialog, nullptr);
    ExpectSequence({
        {frame, WM_CANCELMODE},
        {frame, WM_ENABLE, kWParam, FALSE},
        {dialog, WM_SETFONT, kOptional},
        {dialog, WM_INITDIALOG},
        {dialog, WM_SHOWWINDOW, kWParam, TRUE},
        {frame, WM_NCACTIVATE, kWParam, FALSE},
        {frame, WM_ACTIVATE, kWParam | kLParam, WA_INACTIVE, reinterpret_cast<LPARAM>(dialog)},
        {dialog, WM_WINDOWPOSCHANGING, kWParamBits | kOptional, SWP_NOSIZE | SWP_NOMOVE},
        {dialog, WM_NCACTIVATE, kWParam, TRUE},
        {dialog, WM_ACTIVATE, kWParam, WA_ACTIVE},
        {dialog, WM_WINDOWPOSCHANGING, kWParamBits, SWP_SHOWWINDOW | SWP_NOACTIVATE},
        {dialog, WM_WINDOWPOSCHANGED, kWParamBits, SWP_SHOWWINDOW | SWP_NOACTIVATE},
        {dialog, DM_GETDEFID, kOptional},  // Enter asks for the default button
        {dialog, WM_COMMAND, kWParam, MAKEWPARAM(IDOK, BN_CLICKED)},
        {frame, WM_ENABLE, kWParam, TRUE},
        {dialog, WM_WINDOWPOSCHANGING, kWParamBits, SWP_HIDEWINDOW | SWP_NOACTIVATE},
        {dialog, WM_WINDOWPOSCHANGED, kWParamBits, SWP_HIDEWINDOW | SWP_NOACTIVATE},
        {dialog, WM_NCACTIVATE, kWParam, FALSE},
        {dialog, WM_ACTIVATE, kWParam | kLParam, WA_INACTIVE, reinterpret_cast<LPARAM>(frame)},
        {frame, WM_WINDOWPOSCHANGING, kWParamBits | kOptional, SWP_NOACTIVATE},
        {frame, WM_WINDOWPOSCHANGED, kOptional},
        {frame, WM_NCACTIVATE, kWParam, TRUE},
        {frame, WM_ACTIVATE, kWParam | kLParam, WA_ACTIVE, reinterpret_cast<LPARAM>(dialog)},
        {frame, WM_SETFOCUS, kDefProc},
        {frame, WM_KILLFOCUS, kDefProc},  // on to the MDI client
        {dialog, WM_DESTROY},
        {dialog, WM_NCDESTROY},
    });
}

// A dialog that ends itself on its first WM_TIMER, as the system's record
// of a modal dialog's visit has it: the timer set in WM_INITDIALOG.
INT_PTR TimedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Instance().Record(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) SetTimer(dialog, 1, 100, nullptr);
    if (message == WM_TIMER) EndDialog(dialog, 0);
    return FALSE;
}

// The same visit with its painting: the dialog is shown and painted
// (erased while it is shown, or by the paint that follows) before its
// first timer message comes, and never after it; the owner had the focus.
TEST_F(ModalFocus, AModalDialogIsPaintedBeforeItsFirstTimerMessage) {
    HWND owner = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(owner, nullptr);
    UpdateWindow(owner);
    SetActiveWindow(owner);
    SetFocus(owner);
    ASSERT_EQ(GetFocus(), owner);
    // No one at the keys: only the clock moves.
    display.SetIdleHandler([&]() {
        ticks += 10;
        return false;
    });
    log().Start({WM_NCPAINT, WM_ERASEBKGND, WM_CTLCOLORDLG, WM_PAINT});
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), owner, TimedDialogProc, 0), 0);
    log().Stop();
    HWND dialog = nullptr;
    for (const LoggedMessage& entry : log().entries())
        if (entry.message == WM_INITDIALOG) dialog = entry.window;
    ASSERT_NE(dialog, nullptr);
    constexpr UINT kShown = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
    constexpr UINT kHidden = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
    ExpectSequence({
        {owner, WM_CANCELMODE},
        {owner, WM_KILLFOCUS},
        {owner, WM_ENABLE, kWParam, FALSE},
        {dialog, WM_SETFONT, kOptional},
        {dialog, WM_INITDIALOG},
        {dialog, WM_SHOWWINDOW, kWParam, TRUE},
        {owner, WM_NCACTIVATE, kWParam, FALSE},
        {owner, WM_ACTIVATE, kWParam | kLParam, WA_INACTIVE, reinterpret_cast<LPARAM>(dialog)},
        {dialog, WM_WINDOWPOSCHANGING, kWParamBits | kOptional, SWP_NOSIZE | SWP_NOMOVE},
        {dialog, WM_NCACTIVATE, kWParam, TRUE},
        {dialog, WM_ACTIVATE, kWParam, WA_ACTIVE},
        {dialog, WM_WINDOWPOSCHANGING, kWParamBits, kShown},
        {dialog, WM_NCPAINT, kOptional},
        {dialog, WM_ERASEBKGND, kOptional},
        {dialog, WM_CTLCOLORDLG, kOptional},
        {dialog, WM_WINDOWPOSCHANGED, kWParamBits, kShown},
        {dialog, WM_NCPAINT, kOptional},
        {dialog, WM_ERASEBKGND, kOptional},
        {dialog, WM_CTLCOLORDLG, kOptional},
        {dialog, WM_PAINT, kOptional},
        {owner, WM_ENTERIDLE, kOptional},
        {dialog, WM_TIMER, kWParam, 1},
        {owner, WM_ENABLE, kWParam, TRUE},
        {dialog, WM_WINDOWPOSCHANGING, kWParamBits, kHidden},
        {dialog, WM_WINDOWPOSCHANGED, kWParamBits, kHidden},
        {dialog, WM_NCACTIVATE, kWParam, FALSE},
        {dialog, WM_ACTIVATE, kWParam | kLParam, WA_INACTIVE, reinterpret_cast<LPARAM>(owner)},
        {owner, WM_WINDOWPOSCHANGING, kWParamBits | kOptional, SWP_NOACTIVATE},
        {owner, WM_WINDOWPOSCHANGED, kOptional},
        {owner, WM_NCACTIVATE, kWParam, TRUE},
        {owner, WM_ACTIVATE, kWParam | kLParam, WA_ACTIVE, reinterpret_cast<LPARAM>(dialog)},
        {owner, WM_SETFOCUS, kDefProc},
        {dialog, WM_DESTROY},
        {dialog, WM_NCDESTROY},
    });
    // Both erases may be left out above; one of them must be there.
    const std::vector<LoggedMessage>& entries = log().entries();
    const size_t timer =
        Find(entries, 0, [](const LoggedMessage& e) { return e.message == WM_TIMER; });
    const size_t erased =
        Find(entries, 0, [&](const LoggedMessage& e) { return e.message == WM_ERASEBKGND; });
    EXPECT_LT(erased, timer) << "the dialog was not erased before its first WM_TIMER";
}

// WM_INITDIALOG's answer: TRUE gives the focus to the first tab stop (the
// OK button), FALSE keeps the control the procedure chose.
bool initAnswer = TRUE;

INT_PTR ChoosingFocusProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetFocus(GetWindow(dialog, GW_CHILD));  // the first static text
        return initAnswer;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

TEST_F(ModalFocus, WmInitDialogsAnswerDecidesWhoKeepsTheFocus) {
    for (BOOL answer : {TRUE, FALSE}) {
        SCOPED_TRACE(answer ? "TRUE" : "FALSE");
        initAnswer = answer;
        HWND frame = CreateFrame();
        HWND focused = nullptr, firstControl = nullptr, okButton = nullptr;
        display.SetIdleHandler([&]() {
            HWND dialog = GetActiveWindow();
            focused = GetFocus();
            firstControl = GetWindow(dialog, GW_CHILD);
            okButton = GetDlgItem(dialog, IDOK);
            InjectKeyStroke(VK_ESCAPE);
            return true;
        });
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), frame, ChoosingFocusProc, 0),
                  IDCANCEL);
        ASSERT_NE(firstControl, okButton);
        EXPECT_EQ(focused, answer ? okButton : firstControl);
        EXPECT_EQ(GetFocus(), frameClient);  // back in the frame, whose client has no child
        DestroyWindow(frame);
    }
}

TEST_F(ModalFocus, AfterAMessageBoxTheOwnersFrameIsActiveAgain) {
    HWND frame = CreateFrame();
    HWND child = CreateChild("walk.mov");
    prompter.ExpectMessageBox(IDNO);
    log().Start();
    EXPECT_EQ(MessageBoxA(child, "Save changes?", "Kazmo Clip Converter",
                          MB_YESNOCANCEL | MB_ICONEXCLAMATION),
              IDNO);
    log().Stop();
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_TRUE(IsWindowEnabled(frame));
    // The frame goes inactive while the question is up, and is enabled
    // again before it is active again.
    ExpectSequence({
        {frame, WM_CANCELMODE, kOptional},
        {child, WM_KILLFOCUS},
        {frame, WM_ENABLE, kWParam, FALSE},
        {frame, WM_NCACTIVATE, kWParam, FALSE},
        {child, WM_NCACTIVATE, kWParam, FALSE},  // the frame passes it on
        {frame, WM_ACTIVATE, kWParam, WA_INACTIVE},
        {frame, WM_ENABLE, kWParam, TRUE},
        {frame, WM_WINDOWPOSCHANGING, kWParamBits | kOptional, SWP_NOACTIVATE},  // the raise
        {frame, WM_NCACTIVATE, kWParam, TRUE},
        {child, WM_NCACTIVATE, kWParam, TRUE},
        {frame, WM_ACTIVATE, kWParam, WA_ACTIVE},
        {frame, WM_SETFOCUS, kDefProc},
        {frame, WM_KILLFOCUS, kDefProc},  // the frame hands the focus to its client
        {child, WM_SETFOCUS},
    });
}

TEST_F(ModalFocus, AMessageBoxWithoutAnOwnerGivesTheActivationBack) {
    HWND frame = CreateFrame();
    HWND child = CreateChild("walk.mov");
    prompter.ExpectMessageBox(IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "The clip is damaged.", nullptr, MB_OK), IDOK);
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), child);
}

// A message box asked from inside a modal dialog, owned by the frame that
// the dialog keeps disabled: the dialog is active again afterwards.
TEST_F(ModalFocus, AMessageBoxInsideAModalDialogGivesTheDialogItsActivationBack) {
    HWND frame = CreateFrame();
    HWND activeAfterBox = nullptr, dialog = nullptr;
    prompter.ExpectMessageBox(IDOK);
    display.SetIdleHandler([&]() {
        if (!dialog) {
            dialog = GetActiveWindow();
            MessageBoxA(frame, "The clip is damaged.", nullptr, MB_OK);
            activeAfterBox = GetActiveWindow();
        }
        InjectKeyStroke(VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), frame, RecordingAboutProc, 0),
              IDCANCEL);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog, frame);
    EXPECT_EQ(activeAfterBox, dialog);
    EXPECT_EQ(GetActiveWindow(), frame);
}

}  // namespace
