// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/about_box.h"

#include <cstdint>

#include "resources/app_resources.h"
#include "shell/shell_values.h"
#include "win/message_crackers.h"
#include "win/win32.h"

// Runs the About dialog modally: the call returns once AboutDialogProc has ended the dialog, on OK
// or on the close message. While the dialog is being set up, the procedure measures it and the
// desktop and moves it to where AboutBoxPosition puts it. It relies on appInstance and frameWindow
// being set.
void ShowAboutBox() {
    DialogBoxParamA(appInstance, MAKEINTRESOURCEA(kAboutDialogId), frameWindow, AboutDialogProc, 0);
}

POINT AboutBoxPosition(const RECT& desktop, int width, int height) {
    const int x = (desktop.left + desktop.right) / 2 - width / 2;
    // A third of the spare height stays above the box: a desktop 1080 high and a box 150 high give
    // 360 − 50 = 310.
    const int y = (desktop.top + desktop.bottom) / 3 - height / 3;
    return POINT{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG: {
            RECT desktop{};
            RECT box{};
            GetWindowRect(GetDesktopWindow(), &desktop);
            GetWindowRect(dialog, &box);
            const POINT at = AboutBoxPosition(desktop, box.right - box.left, box.bottom - box.top);
            // The flags make the call ignore the zero size and the null window to insert after.
            SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            return TRUE;
        }
        case WM_COMMAND:
            if (CommandIdOf(wParam) == IDOK) {
                EndDialog(dialog, 1);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            EndDialog(dialog, 1);
            return TRUE;
        default:
            return FALSE;
    }
}
