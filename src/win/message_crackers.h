// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_messages.h"
#include "win/win_types.h"

// wParam and lParam of the messages the program handles, turned into typed
// values in one place: window procedures switch on the message and hand
// these on, never casting a parameter themselves. Each packer beside a
// cracker builds the parameters the cracker reads, so that the two agree.

// A handle carried in a parameter (a window, a menu, a device context).
template <typename Handle>
Handle HandleFromWParam(WPARAM wParam) {
    return reinterpret_cast<Handle>(wParam);
}
template <typename Handle>
Handle HandleFromLParam(LPARAM lParam) {
    return reinterpret_cast<Handle>(lParam);
}
template <typename Handle>
WPARAM HandleToWParam(Handle handle) {
    return reinterpret_cast<WPARAM>(handle);
}

// A record the sender owns (CREATESTRUCTA, WINDOWPOS, MINMAXINFO, text);
// none when lParam is 0.
template <typename Record>
Record* PointerFromLParam(LPARAM lParam) {
    return reinterpret_cast<Record*>(lParam);
}

// WM_COMMAND: the command id (a menu item, an accelerator or a control),
// the notification code (0 from a menu, 1 from an accelerator, the
// control's own otherwise) and the control that sent it, if any.
struct CommandParams {
    UINT id = 0;
    UINT notification = 0;
    HWND control = nullptr;
};
inline constexpr UINT CommandIdOf(WPARAM wParam) { return LOWORD(wParam); }
inline constexpr UINT NotificationCodeOf(WPARAM wParam) { return HIWORD(wParam); }
inline CommandParams CrackCommand(WPARAM wParam, LPARAM lParam) {
    return {CommandIdOf(wParam), NotificationCodeOf(wParam), HandleFromLParam<HWND>(lParam)};
}

// A point packed as two signed 16-bit words: mouse messages (client or
// screen coordinates), WM_NCHITTEST, WM_SYSCOMMAND's mouse position.
inline constexpr POINT PointFromLParam(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}
inline constexpr LPARAM PointToLParam(POINT point) {
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

// GetMessagePos's position as the movie controller's events take it: the
// two words read unsigned.
inline constexpr POINT MessagePosition(DWORD position) {
    return POINT{LOWORD(position), HIWORD(position)};
}

// WM_SIZE: how the window was sized (SIZE_RESTORED, SIZE_MINIMIZED,
// SIZE_MAXIMIZED) and its new client width and height.
struct SizeParams {
    WPARAM type = SIZE_RESTORED;
    int width = 0;
    int height = 0;
};
inline constexpr SizeParams CrackSize(WPARAM wParam, LPARAM lParam) {
    return {wParam, LOWORD(lParam), HIWORD(lParam)};
}

// WM_ACTIVATE and WM_NCACTIVATE: true when the window gains activation.
inline constexpr bool IsActivating(WPARAM wParam) { return LOWORD(wParam) != WA_INACTIVE; }

// WM_MDIACTIVATE as an MDI child gets it: the child losing activation
// (wParam) and the one gaining it (lParam).
struct MdiActivation {
    HWND deactivated = nullptr;
    HWND activated = nullptr;
};
inline MdiActivation CrackMdiActivate(WPARAM wParam, LPARAM lParam) {
    return {HandleFromWParam<HWND>(wParam), HandleFromLParam<HWND>(lParam)};
}

// WM_SYSCOMMAND: the command without the system's own low four bits.
inline constexpr WPARAM SystemCommandOf(WPARAM wParam) { return wParam & 0xFFF0; }

// WM_KEYDOWN, WM_KEYUP and their WM_SYS forms: the virtual key and the
// flags of lParam (bit 29 Alt held, bit 30 down before, bit 31 released).
struct KeyParams {
    UINT virtualKey = 0;
    bool altDown = false;
    bool wasDown = false;
    bool released = false;
};
inline constexpr UINT VirtualKeyOf(WPARAM wParam) { return static_cast<UINT>(wParam); }
inline constexpr KeyParams CrackKey(WPARAM wParam, LPARAM lParam) {
    return {VirtualKeyOf(wParam), (HIWORD(lParam) & KF_ALTDOWN) != 0,
            ((static_cast<ULONG_PTR>(lParam) >> 30) & 1) != 0,
            ((static_cast<ULONG_PTR>(lParam) >> 31) & 1) != 0};
}
// The lParam of a key message for one key stroke (a repeat count of 1).
inline constexpr LPARAM KeyToLParam(const KeyParams& key) {
    DWORD bits = 1;
    if (key.altDown) bits |= 1u << 29;
    if (key.wasDown) bits |= 1u << 30;
    if (key.released) bits |= 1u << 31;
    return static_cast<LPARAM>(static_cast<LONG>(bits));
}

// WM_NCLBUTTONDOWN and the other non-client mouse messages: the hit-test
// code of the press.
inline constexpr LRESULT HitTestOf(WPARAM wParam) { return static_cast<LRESULT>(wParam); }

// WM_SETCURSOR and WM_MOUSEACTIVATE: the hit-test code (signed: HTERROR is
// negative) and the mouse message that caused it.
struct HitParams {
    LRESULT hitTest = 0;
    UINT mouseMessage = 0;
};
inline constexpr HitParams CrackHit(LPARAM lParam) {
    return {static_cast<SHORT>(LOWORD(lParam)), HIWORD(lParam)};
}
inline constexpr LPARAM HitToLParam(LRESULT hitTest, UINT mouseMessage) {
    return MAKELPARAM(static_cast<WORD>(hitTest), static_cast<WORD>(mouseMessage));
}

// WM_PARENTNOTIFY: what happened to the child (WM_CREATE, WM_DESTROY, a
// button press) and, for a creation or destruction, the child.
struct ParentNotifyParams {
    UINT event = 0;
    HWND child = nullptr;
};
inline ParentNotifyParams CrackParentNotify(WPARAM wParam, LPARAM lParam) {
    const UINT event = LOWORD(wParam);
    const bool aboutChild = event == WM_CREATE || event == WM_DESTROY;
    return {event, aboutChild ? HandleFromLParam<HWND>(lParam) : nullptr};
}

// DM_GETDEFID's answer: whether the dialog has a default push button, and
// its id.
struct DefaultIdParams {
    bool found = false;
    UINT id = 0;
};
inline constexpr DefaultIdParams CrackDefaultId(LRESULT answer) {
    const bool found = HIWORD(static_cast<ULONG_PTR>(answer)) == DC_HASDEFID;
    return {found, found ? LOWORD(static_cast<ULONG_PTR>(answer)) : 0u};
}
inline constexpr LRESULT DefaultIdAnswer(UINT id) {
    return MAKELONG(static_cast<WORD>(id), DC_HASDEFID);
}

// PBM_SETRANGE: the low and high ends, each a 16-bit word of lParam.
struct RangeParams {
    int low = 0;
    int high = 0;
};
inline constexpr RangeParams CrackWordRange(LPARAM lParam) {
    return {LOWORD(lParam), HIWORD(lParam)};
}

// WM_QUIT: the exit code PostQuitMessage was given.
inline constexpr int ExitCodeOf(WPARAM wParam) { return static_cast<int>(wParam); }

// A number carried whole in a parameter (PBM_SETPOS, PBM_DELTAPOS,
// PBM_SETSTEP, PBM_SETRANGE32's ends, DM_SETDEFID's id); a style or a
// flag word (BM_SETSTYLE).
inline constexpr int IntFromWParam(WPARAM wParam) { return static_cast<int>(wParam); }
inline constexpr int IntFromLParam(LPARAM lParam) { return static_cast<int>(lParam); }
inline constexpr DWORD FlagsFromWParam(WPARAM wParam) { return static_cast<DWORD>(wParam); }
