// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_styles.h"
#include "win/win_types.h"

// Menus and accelerator tables. Items are found by command number (also
// inside popups) or by position. Every change to a menu that is a window's
// menu bar is shown at once (the display is told).

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);  // with its popups
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// Replaces the item's id, text and flags (the new flags replace the old
// state: pass GetMenuState's flags to keep it).
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Answers the item's previous MF_GRAYED/MF_DISABLED bits, or -1 for an item
// the menu does not hold.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR,
// MF_BITMAP, MF_HELP; a popup's item count in the high byte with MF_POPUP),
// or -1 (as UINT).
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 (as UINT) for a popup or none
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags);
[[nodiscard]] BOOL IsMenu(HMENU menu);

HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);
BOOL DrawMenuBar(HWND window);
// The window's system menu (Restore, Move, Size, Minimize, Maximize, Close);
// made on first use.
HMENU GetSystemMenu(HWND window, BOOL revert);

// Accelerators: a key down (WM_KEYDOWN or WM_SYSKEYDOWN) that matches an
// entry, with exactly the entry's Ctrl, Alt and Shift held, becomes
// WM_COMMAND (wParam: command in the low word, 1 in the high word) sent to
// `window`. When the command is an item of the window's menu, WM_INITMENU
// (and WM_INITMENUPOPUP for its popup) are sent first, and a grayed or
// disabled item sends nothing; the key is taken either way.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count);
[[nodiscard]] int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message);
