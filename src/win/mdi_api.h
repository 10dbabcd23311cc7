// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_messages.h"
#include "win/win_types.h"

// The multiple-document interface: the "mdiclient" class (created by the
// frame with a CLIENTCREATESTRUCT), the frame's and the children's default
// procedures, and the client's system keys (Ctrl+F4 closes the active
// child, Ctrl+F6 and Ctrl+Tab go to the next one).

inline constexpr WPARAM MDITILE_VERTICAL = 0x0000;
inline constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
inline constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

// Child activation through the client (WM_MDIACTIVATE to the client): the
// child losing activation gets WM_NCACTIVATE(FALSE) and WM_MDIACTIVATE, the
// child gaining it is brought to the top, gets WM_NCACTIVATE(TRUE), the
// focus, and WM_MDIACTIVATE; both WM_MDIACTIVATEs carry wParam = the child
// losing activation and lParam = the child gaining it.

LRESULT DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProcA(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
[[nodiscard]] BOOL TranslateMDISysAccel(HWND client, MSG* message);
HWND CreateMDIWindowA(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                      int height, HWND client, HINSTANCE instance, LPARAM param);
