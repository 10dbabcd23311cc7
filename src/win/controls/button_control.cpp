// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/message_crackers.h"
#include "win/window_api.h"
#include "win/windows/builtin_classes.h"
#include "win/windows/window_internal.h"

// The push button and the default push button.

namespace {

// Runs a push button from mouse, keyboard and BM_ messages and draws it, with its state in a
// ButtonState that WM_NCCREATE attaches to the window. ButtonControlProc turns input into calls of
// SetPressed, which repaints on a change, and Click, which notifies the parent. A mouse press
// lasts from WM_LBUTTONDOWN to WM_LBUTTONUP: `tracking` says that one is under way, `pressed`
// whether the button is down at the moment. The space key uses `pressed` alone.
struct ButtonState : ControlState {
    bool pressed = false;
    bool tracking = false;
};

// Null when the handle names no window or the window holds no ButtonState, so callers test the
// result.
ButtonState* StateOf(HWND button) {
    Window* window = LookUpWindow(button);
    return window ? dynamic_cast<ButtonState*>(window->control.get()) : nullptr;
}

bool IsDefault(const Window& window) { return (window.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

// A disabled button or one without a parent sends nothing. The message is sent, not posted: the
// parent's handler runs before this returns and may destroy the button, so callers touch no state
// afterwards.
void Click(HWND button) {
    Window* window = LookUpWindow(button);
    if (!window || !window->parent || !IsWindowEnabled(button)) return;
    SendMessageA(window->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(window->id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

void SetPressed(HWND button, bool pressed) {
    ButtonState* state = StateOf(button);
    // Repeated calls with the same value, as from mouse moves within the button, cause no repaint.
    if (!state || state->pressed == pressed) return;
    state->pressed = pressed;
    InvalidateRect(button, nullptr, TRUE);
}

void Paint(HWND button) {
    Window* window = LookUpWindow(button);
    if (!window) return;
    ButtonState* state = StateOf(button);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    RECT client;
    GetClientRect(button, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT face = client;
    if (IsDefault(*window) || GetFocus() == button) {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The frame takes one pixel on each side and the edge goes inside it: a 75 by 23 client
        // leaves a 73 by 21 face.
        face = {face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
    }
    DrawEdge(dc, &face, state && state->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (window->font) SelectObject(dc, AsGdiObject(window->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(button) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT text = face;
    if (state && state->pressed) {
        text.left += 1;
        text.top += 1;
    }
    std::string caption = window->text;
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(button, &paint);
}

}  // namespace

LRESULT ButtonControlProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookUpWindow(button);
    if (!window) return 0;
    switch (message) {
        case WM_NCCREATE:
            window->control = std::make_unique<ButtonState>();
            return DefWindowProcA(button, message, wParam, lParam);
        case WM_GETDLGCODE:
            return DLGC_BUTTON | (IsDefault(*window) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case WM_LBUTTONDOWN:
            // With the capture, moves and the release still arrive here after the pointer has left
            // the button; without it `tracking` could stay set.
            SetCapture(button);
            SetFocus(button);
            if (ButtonState* state = StateOf(button)) state->tracking = true;
            SetPressed(button, true);
            return 0;
        case WM_MOUSEMOVE:
            if (ButtonState* state = StateOf(button); state && state->tracking) {
                RECT client;
                GetClientRect(button, &client);
                const POINT point = PointFromLParam(lParam);
                // Right and bottom are exclusive: in a client 75 wide, x = 74 is inside and 75 is
                // not. Dragging out lifts the button, dragging back presses it again.
                SetPressed(button, point.x >= 0 && point.y >= 0 && point.x < client.right &&
                                       point.y < client.bottom);
            }
            return 0;
        case WM_LBUTTONUP: {
            ButtonState* state = StateOf(button);
            if (!state || !state->tracking) return 0;
            state->tracking = false;
            // Read before SetPressed clears it: a press dragged off the button ends without a
            // click.
            bool inside = state->pressed;
            SetPressed(button, false);
            ReleaseCapture();
            // Comes last, when the button is up and the capture released, because the parent's
            // handler can do anything, even close the window.
            if (inside) Click(button);
            return 0;
        }
        case WM_KEYDOWN:
            // Holding the key repeats WM_KEYDOWN, which SetPressed ignores; the click waits for
            // WM_KEYUP.
            if (VirtualKeyOf(wParam) == static_cast<UINT>(VK_SPACE)) SetPressed(button, true);
            return 0;
        case WM_KEYUP:
            if (VirtualKeyOf(wParam) == static_cast<UINT>(VK_SPACE)) {
                ButtonState* state = StateOf(button);
                bool wasPressed = state && state->pressed;
                SetPressed(button, false);
                if (wasPressed) Click(button);
            }
            return 0;
        case BM_CLICK:
            Click(button);
            return 0;
        case BM_GETSTATE: {
            ButtonState* state = StateOf(button);
            LRESULT result = state && state->pressed ? BST_PUSHED : 0;
            if (GetFocus() == button) result |= BST_FOCUS;
            return result;
        }
        case BM_SETSTATE:
            SetPressed(button, wParam != 0);
            return 0;
        case BM_SETSTYLE:
            // Replaces the type bits alone, so the window's other style bits, such as WS_DISABLED,
            // survive.
            window->style =
                (window->style & ~BS_TYPEMASK) | (FlagsFromWParam(wParam) & BS_TYPEMASK);
            if (lParam) InvalidateRect(button, nullptr, TRUE);
            return 0;
        case WM_SETTEXT: {
            LRESULT result = DefWindowProcA(button, message, wParam, lParam);
            InvalidateRect(button, nullptr, TRUE);
            return result;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            InvalidateRect(button, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            // Nonzero reports the background as erased; Paint fills the whole client area itself.
            return 1;
        case WM_PAINT:
            Paint(button);
            return 0;
        default:
            return DefWindowProcA(button, message, wParam, lParam);
    }
}
