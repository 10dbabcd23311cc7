// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/desktop.h"
#include "win/message_api.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Sending, posting and the message loop's calls.

LRESULT CallProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Neither the procedure nor the reference is read again after the call, since the handler may
    // destroy the window.
    WNDPROC proc = window.proc;
    return proc ? proc(window.handle, message, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookUpWindow(handle);
    // A missing window gives 0, which a caller cannot tell from a handler's own 0. Otherwise the
    // procedure runs at once, nested in the caller and past the queue.
    if (!window) return 0;
    return CallProcedure(*window, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return FALSE;
    // A null handle is let in as a message without a window; only a handle that no longer resolves
    // is refused.
    if (handle && !LookUpWindow(handle)) return FALSE;
    MSG queued;
    queued.hwnd = handle;
    queued.message = message;
    queued.wParam = wParam;
    queued.lParam = lParam;
    queued.time = CurrentTicks();
    // cursorPos moves when a mouse event is taken, so input still queued does not show in it.
    queued.pt = system->cursorPos;
    system->posted.push_back(queued);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return;
    // Quitting is a flag and not a queue entry, so messages posted before or after it are still
    // delivered first. A second call replaces the exit code.
    system->quitPosted = true;
    system->quitCode = exitCode;
}

bool MatchesFilter(HWND target, UINT messageNumber, HWND filter, UINT first, UINT last) {
    // Filtering by a window lets messages for its children through as well.
    if (filter && target != filter && !IsChild(filter, target)) return false;
    if (first == 0 && last == 0) return true;
    return messageNumber >= first && messageNumber <= last;
}

namespace {

// One step of taking a message: the sources in the platform's order.
bool TakeNext(MSG* message, HWND filter, UINT first, UINT last, bool remove) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return false;
    // Posted messages come first, oldest first; then quitting, input, painting and timers, each
    // tried only if those before it gave nothing.
    for (auto it = system->posted.begin(); it != system->posted.end(); ++it) {
        if (!MatchesFilter(it->hwnd, it->message, filter, first, last)) continue;
        *message = *it;
        // erase invalidates the iterator, which is harmless only because the function returns
        // without stepping on.
        if (remove) system->posted.erase(it);
        system->lastMessage = *message;
        return true;
    }
    // WM_QUIT heeds the range but not the window filter. A peek that does not remove leaves the
    // flag set.
    if (system->quitPosted &&
        ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(system->quitCode);
        message->time = CurrentTicks();
        message->pt = system->cursorPos;
        if (remove) system->quitPosted = false;
        system->lastMessage = *message;
        return true;
    }
    if (TakeInputMessage(filter, first, last, remove, *message)) {
        system->lastMessage = *message;
        return true;
    }
    // No `remove` is passed: a paint stays due until the window's update region is emptied, which
    // DispatchMessageA does at the latest.
    if (TakePaintMessage(filter, first, last, *message)) {
        system->lastMessage = *message;
        return true;
    }
    if (TakeTimerMessage(filter, first, last, remove, *message)) {
        system->lastMessage = *message;
        return true;
    }
    return false;
}

}  // namespace

BOOL PeekMessageA(MSG* message, HWND filter, UINT first, UINT last, UINT remove) {
    if (!message) return FALSE;
    const bool take = (remove & PM_REMOVE) != 0;
    if (TakeNext(message, filter, first, last, take)) return TRUE;
    // Input the display holds but has not queued yet (a press during a long
    // operation that polls instead of waiting) is let in without waiting.
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !system->display.WaitForInput(0)) return FALSE;
    return TakeNext(message, filter, first, last, take) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* message, HWND filter, UINT first, UINT last) {
    WindowSystem* system = CurrentWindowSystem();
    // -1 marks an error, apart from the 0 that stands for WM_QUIT.
    if (!message || !system) return -1;
    for (;;) {
        if (TakeNext(message, filter, first, last, true))
            return message->message == WM_QUIT ? 0 : 1;
        // Sleeps until input comes or the next timer is due. Waking without input may mean a timer
        // is ripe, so the sources are tried once more before giving up.
        if (!system->display.WaitForInput(MillisecondsToNextTimer())) {
            if (TakeNext(message, filter, first, last, true))
                return message->message == WM_QUIT ? 0 : 1;
            // Negative means no timer is set.
            if (MillisecondsToNextTimer() < 0) {
                // Nothing can come any more: the loop ends as if told to quit.
                *message = MSG{};
                message->message = WM_QUIT;
                return 0;
            }
        }
    }
}

BOOL WaitMessage() {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return FALSE;
    // Messages already waiting must end the call at once, or it would sleep on them.
    if (!QueueIsEmpty()) return TRUE;
    return system->display.WaitForInput(MillisecondsToNextTimer()) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message) return 0;
    // A timer with a callback goes straight to it and needs no window.
    if (message->message == WM_TIMER && message->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(message->lParam);
        proc(message->hwnd, WM_TIMER, message->wParam, static_cast<DWORD>(message->time));
        return 0;
    }
    Window* window = LookUpWindow(message->hwnd);
    if (!window) return 0;
    LRESULT result = CallProcedure(*window, message->message, message->wParam, message->lParam);
    // A WM_PAINT that did not paint must not come back at once.
    if (message->message == WM_PAINT) {
        // Looked up again because the handler may have destroyed the window.
        if (Window* painted = LookUpWindow(message->hwnd)) {
            painted->updateRegion = QRegion();
            painted->erasePending = false;
        }
    }
    return result;
}

LONG GetMessageTime() {
    WindowSystem* system = CurrentWindowSystem();
    return system ? static_cast<LONG>(system->lastMessage.time) : 0;
}

DWORD GetMessagePos() {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return 0;
    const POINT& pt = system->lastMessage.pt;
    // Each coordinate keeps its low 16 bits, x in the low word: (300, 200) gives 200 * 65536 + 300
    // = 13107500.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

int PumpMessages() {
    WindowSystem* system = CurrentWindowSystem();
    // The loop stops short of WM_QUIT and leaves the flag set for the outer loop to find.
    int count = 0;
    MSG message;
    // Takes only what is queued: pumping never asks the display for more.
    while (system && !(system->quitPosted && system->posted.empty()) &&
           TakeNext(&message, nullptr, 0, 0, true)) {
        // Characters posted here are pumped and counted too, so pressing a letter key adds two.
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ++count;
    }
    return count;
}

bool QueueIsEmpty() {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return true;
    if (!system->posted.empty() || system->quitPosted || !system->input.empty()) return false;
    if (AnyPaintPending()) return false;
    int next = MillisecondsToNextTimer();
    // 0 means a timer is due now. A later timer, or none at all, leaves the queue empty.
    return next != 0;
}
