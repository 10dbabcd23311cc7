// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_styles.h"
#include "win/win_types.h"

// Keyboard state, cursors, icons, system metrics, the beep, strings and
// the module handle.

// The key's state as of the message being handled: the high bit (the value
// is negative) while it is down, the low bit while it is toggled (Caps
// Lock). VK_SHIFT, VK_CONTROL and VK_MENU answer for either side.
SHORT GetKeyState(int virtualKey);
// The state of the input queued so far, ahead of the message being handled.
SHORT GetAsyncKeyState(int virtualKey);
[[nodiscard]] BOOL GetKeyboardState(BYTE* state);

// Cursors: the standard ones by IDC_ number (instance nullptr).
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);  // answers the previous one
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// Icons from the module's resources (32 x 32 and 16 x 16), or IDI_
// standard ones with a null instance. The same icon comes back for the same
// name.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

int GetSystemMetrics(int index);
BOOL MessageBeep(UINT kind);

// LoadStringA copies string `id` of the module, cut to size - 1 characters
// and ended with a zero, and answers the count copied; 0 when absent.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// The program's own module handle for a null name; nullptr for any other.
HMODULE GetModuleHandleA(LPCSTR name);
