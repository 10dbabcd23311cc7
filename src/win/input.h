// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// Input, as the person gives it: queued here by a display (or a test), then
// taken by the program's message loop in the order it came. A key goes to
// the window with the keyboard focus, through the loop's accelerator
// tables; a mouse press goes to the window under the point (hit testing,
// activation, focus, non-client boxes: close, minimise, caption drags and
// border sizing, limited by WM_GETMINMAXINFO). The keyboard state that
// GetKeyState reports is the state as of the message being handled.
//
// These functions only queue: they never run a window procedure, so a
// display may call them from anywhere on the user-interface thread.

// Modifier keys held around a key stroke, as bits.
enum KeyModifiers : unsigned {
    kNoModifiers = 0,
    kShift = 1u << 0,
    kControl = 1u << 1,
    kAlt = 1u << 2,
};

enum class MouseButton { kLeft, kRight };

// One key pressed and released with `modifiers` held: the modifier keys go
// down in the order Ctrl, Alt, Shift, then the key goes down and up, then
// the modifiers come up. Alt turns the key messages into WM_SYSKEYDOWN and
// WM_SYSKEYUP, as the system does.
void InjectKeyStroke(int virtualKey, unsigned modifiers = kNoModifiers);

// A single key transition, for a display that passes real key events on
// one by one (and for tests that hold a key down).
void InjectKeyDown(int virtualKey);
void InjectKeyUp(int virtualKey);

// Caps Lock's toggled state (the low bit of GetKeyState(VK_CAPITAL)),
// as the real keyboard has it.
void InjectCapsLockToggled(bool on);

// The mouse moved to `screen` (screen coordinates).
void InjectMouseMove(POINT screen);

// A mouse button went down or up at `screen`.
void InjectMouseButton(MouseButton button, bool down, POINT screen);

// A left press and release at `screen`.
void InjectMouseClick(POINT screen);

// Requests of a window manager about a top-level window that a display shows
// with decorations of its own: each becomes the layer's own operation with
// its messages. `screenRect` is the outer rectangle the person dragged the
// window to; its size is kept within WM_GETMINMAXINFO's tracking limits.
void RequestWindowRect(HWND window, const RECT& screenRect);
// WM_SYSCOMMAND with SC_CLOSE, SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE ...
void RequestSystemCommand(HWND window, WPARAM command);
// The person activated the window (clicked it, chose it from a task bar).
void RequestActivation(HWND window);

// The person opened the menu bar of `window` (its first popup, or any):
// WM_INITMENU with the window's menu, then WM_INITMENUPOPUP for the popup at
// `popupIndex` (-1: none), both sent before this returns so the display can
// read the items' states afterwards. Unlike the queuing calls above, this
// one runs window procedures; call it outside a Display callback.
void OpenMenuBar(HWND window, int popupIndex);
// The same for the window's system menu: WM_INITMENU with the system menu
// (GetSystemMenu), which is not the window's menu.
void OpenSystemMenu(HWND window);
// The person chose the enabled item `commandId` of the window's menu bar:
// WM_COMMAND (wParam: the id, lParam 0) is queued for the window. A grayed
// or disabled item, or one the menu does not hold, queues nothing; false
// then.
[[nodiscard]] bool ChooseMenuItem(HWND window, UINT commandId);
