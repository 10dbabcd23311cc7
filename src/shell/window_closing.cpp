// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_closing.h"

#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "win/win32.h"

// Closes windows by sending messages, not posting them, so each call returns only once the
// receiving window procedure has finished, prompts included.
void CloseActiveWindow() {
    if (HWND active = ActiveMovieWindow(); IsWindow(active)) {
        SendMessageA(active, WM_CLOSE, 0, 0);
    }
}

void CloseAllWindows() { SendMessageA(frameWindow, WM_COMMAND, kCloseAllCommand, 0); }
