// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "win/message_api.h"
#include "win/windows/window_internal.h"

// Timers and the tick count. A timer's WM_TIMER comes only when nothing
// else is queued; a late timer fires once, not once per missed period.

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return 0;
    if (window && !LookUpWindow(window)) return 0;
    // Shorter periods are raised to 10 ms, so a request for 0 comes due ten ticks from now instead
    // of at every look.
    elapse = std::max<UINT>(elapse, 10);
    if (!window) {
        // A timer without a window gets an id of its own.
        static UINT_PTR nextId = 0x7F00;
        // The caller's id is dropped here; the first such timer gets 0x7F01. The id returned is
        // the one to hand to KillTimer, with a null window.
        id = ++nextId;
    }
    // Setting a known timer again restarts it in place, with its new period and procedure, so a
    // window and id pair stays unique in the list.
    for (Timer& timer : system->timers) {
        if (timer.window == window && timer.id == id) {
            timer.interval = elapse;
            timer.due = CurrentTicks() + elapse;
            timer.proc = proc;
            return window ? 1 : id;
        }
    }
    system->timers.push_back(Timer{window, id, elapse, CurrentTicks() + elapse, proc});
    // 0 would read as failure, so a window's timer with id 0 answers 1; it is still stored, and
    // killed, under 0.
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return FALSE;
    auto before = system->timers.size();
    std::erase_if(system->timers,
                  [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return system->timers.size() != before ? TRUE : FALSE;
}

void KillTimersOf(HWND window) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return;
    std::erase_if(system->timers, [&](const Timer& timer) { return timer.window == window; });
}

DWORD GetTickCount() { return CurrentTicks(); }

int MillisecondsToNextTimer() {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || system->timers.empty()) return -1;
    DWORD now = CurrentTicks();
    int soonest = -1;
    for (const Timer& timer : system->timers) {
        // The difference is read as signed so that it survives the tick count's wrap: due 5 and
        // now 0xFFFFFFFB give 10, not a huge wait. An overdue timer gives a negative number, which
        // becomes 0.
        auto left = static_cast<std::int32_t>(timer.due - now);
        int wait = std::max(0, left);
        if (soonest < 0 || wait < soonest) soonest = wait;
    }
    return soonest;
}

bool TakeTimerMessage(HWND filter, UINT first, UINT last, bool remove, MSG& message) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return false;
    DWORD now = CurrentTicks();
    for (Timer& timer : system->timers) {
        if (static_cast<std::int32_t>(timer.due - now) > 0) continue;
        if (timer.window && !MatchesFilter(timer.window, WM_TIMER, filter, first, last)) continue;
        // A timer without a window is passed over whenever the caller asks for one window's
        // messages.
        if (!timer.window && (filter || !MatchesFilter(nullptr, WM_TIMER, nullptr, first, last)))
            continue;
        message = MSG{};
        message.hwnd = timer.window;
        message.message = WM_TIMER;
        message.wParam = timer.id;
        message.lParam = reinterpret_cast<LPARAM>(timer.proc);
        message.time = now;
        message.pt = system->cursorPos;
        // The next period counts from now: interval 50, due at 100 but taken at 270, comes next at
        // 320. A mere look leaves the timer due.
        if (remove) timer.due = now + timer.interval;
        return true;
    }
    return false;
}
