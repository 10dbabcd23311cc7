// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/quit.h"

#include "clip/work_folder.h"
#include "shell/shell_values.h"
#include "shell/window_closing.h"
#include "win/win32.h"

// Runs the Quit: the flag is set before the windows close, because a refused close clears it and
// the frame then stays open.
void QuitApplication() {
    quitting = true;
    ShutdownCleanup();
    CloseAllWindows();
    if (quitting) {
        SendMessageA(frameWindow, WM_CLOSE, 0, 0);
    }
}

void ShutdownCleanup() { ClearFrameFiles(); }
