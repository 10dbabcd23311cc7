// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/quit_when_shown.h"

#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "win/display.h"
#include "win/win32.h"

namespace {

// Dispatches every message queued now, and those they queue in turn.
void RunQueuedMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

void QuitOnceShown(Display& display) {
    RunQueuedMessages();
    // A poll: the display paints what the windows drew and flushes it.
    (void)display.WaitForInput(0);
    RunQueuedMessages();
    if (frameWindow != nullptr) PostMessageA(frameWindow, WM_COMMAND, kQuitCommand, 0);
}
