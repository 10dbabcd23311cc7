// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/dialog_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Message boxes, put to the person through the prompter.

// The box behaves as a modal window of the program would: its owner's
// top-level window is disabled and inactive while the question is up, and
// once it is answered the owner is enabled first and then gets the
// activation and the focus back. The program as a whole stays active.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return 0;
    MessageBoxQuestion question;
    question.owner = LookUpWindow(owner) ? owner : nullptr;
    question.text = text ? text : "";
    question.caption = caption ? caption : "Error";
    question.flags = flags;
    HWND top = nullptr;
    if (Window* window = LookUpWindow(owner)) top = TopLevelOf(window)->handle;
    HWND activeBefore = GetActiveWindow();
    bool disabled = top && IsWindowEnabled(top);
    if (disabled) EnableWindow(top, FALSE);
    bool wasPrompting = system->promptActive;
    system->promptActive = true;
    if (activeBefore) ActivateTopLevel(nullptr, false);
    int answer = system->prompter.AskMessageBox(question);
    if (disabled && IsWindow(top)) EnableWindow(top, TRUE);
    // The owner takes the activation back, or, when it cannot (another
    // modal dialog keeps it disabled), the window that had it.
    for (HWND back : {top, activeBefore}) {
        if (GetActiveWindow() || !IsWindow(back) || !IsWindowVisible(back) ||
            !IsWindowEnabled(back))
            continue;
        ActivateTopLevel(back, false);
    }
    system->promptActive = wasPrompting;
    return answer;
}
