// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_messages.h"
#include "win/win_styles.h"
#include "win/win_types.h"

// Dialogs from templates, their controls, and message boxes.
//
// A dialog is created from its template in dialog units, converted with the
// template's font (win/dialog_units.h); its controls come from the
// template's items. The dialog procedure gets WM_INITDIALOG with the init
// parameter once the controls exist; TRUE from it puts the focus on the
// first control that takes it. The dialog manager gives Enter to the
// default push button (DM_GETDEFID, else IDOK), Escape and the close box to
// IDCANCEL, as WM_COMMAND to the dialog procedure.

// Modal: the owner is disabled, the dialog shown, and a loop of its own
// runs (other windows keep their messages) until EndDialog; answers
// EndDialog's result, or -1 when the dialog could not be made or no input
// can come to end it (a headless display).
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param);
// Modeless: answers the dialog window, shown when its template has
// WS_VISIBLE, or nullptr.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Handles the dialog keys of `message` for `dialog` (Enter, Escape, Tab);
// TRUE when it took the message.
[[nodiscard]] BOOL IsDialogMessageA(HWND dialog, MSG* message);

HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog units to pixels with the dialog's font.
[[nodiscard]] BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();

// Asks the prompter; the owner (and its top-level window) is disabled while
// the question is up. A null caption reads "Error".
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);

// Class names of the layer's controls.
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kProgressClass = "msctls_progress32";
inline constexpr const char* PROGRESS_CLASSA = "msctls_progress32";
inline constexpr const char* kMdiClientClass = "MDICLIENT";
inline constexpr const char* kDialogClass = "#32770";
