// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/message_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Keyboard focus, activation of top-level windows, and mouse capture.

namespace {

// WM_ACTIVATEAPP to each of the program's top-level windows: the program
// as a whole gained or lost the activation.
void SendActivateApp(WindowSystem& system, bool active) {
    // A copy is walked because a handler may create or destroy top-level windows and so change the
    // list during the loop.
    std::vector<HWND> tops = system.topLevels;
    for (HWND top : tops)
        if (LookUpWindow(top)) SendMessageA(top, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

}  // namespace

// The old window is deactivated first (WM_NCACTIVATE, then WM_ACTIVATE),
// so that it still has the focus while it learns it is inactive; the new
// one is raised, told, and given the focus unless its own WM_ACTIVATE put
// the focus inside it.
void ActivateTopLevel(HWND handle, bool byMouse) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return;
    if (handle) {
        // A child's handle is exchanged for that of its top-level window, and the desktop is
        // refused.
        Window* window = TopLevelOf(LookUpWindow(handle));
        if (!window || window->handle == system->desktop) return;
        handle = window->handle;
    }
    if (system->active == handle) return;
    HWND old = LookUpWindow(system->active) ? system->active : nullptr;
    // promptActive counts as the program being active, so moving between a prompt and a window
    // sends no WM_ACTIVATEAPP.
    bool programWasActive = old || system->promptActive;
    if (old) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        if (LookUpWindow(old))
            SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                         reinterpret_cast<LPARAM>(handle));
    }
    // Changed only now, so GetActiveWindow still answers the old window during the deactivation
    // messages above.
    system->active = handle;
    if (old && LookUpWindow(old)) NotifyDisplay(old, kWindowActivation);
    // The old window's handlers may have destroyed the new one. That ends as a request for null
    // does: no active window and no focus.
    if (!handle || !LookUpWindow(handle)) {
        system->active = nullptr;
        if (programWasActive && !system->promptActive) SendActivateApp(*system, false);
        if (system->focus) SetFocus(nullptr);
        return;
    }
    // Raised first; when it is on top already, only WM_WINDOWPOSCHANGING
    // says so.
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A handler run by the previous step may have activated another window or destroyed this one.
    // Going on would tell a window it is active when it is not, so the same test is repeated after
    // the later messages.
    if (system->active != handle || !LookUpWindow(handle)) return;
    if (!programWasActive) SendActivateApp(*system, true);
    if (system->active != handle || !LookUpWindow(handle)) return;
    SendMessageA(handle, WM_NCACTIVATE, TRUE, 0);
    if (system->active != handle || !LookUpWindow(handle)) return;
    SendMessageA(handle, WM_ACTIVATE,
                 MAKEWPARAM(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(handle) ? 1 : 0),
                 reinterpret_cast<LPARAM>(old));
    if (system->active != handle || !LookUpWindow(handle)) return;
    if (!IsIconic(handle)) {
        HWND focus = GetFocus();
        if (!focus || (focus != handle && !IsChild(handle, focus))) SetFocus(handle);
    }
    if (LookUpWindow(handle)) NotifyDisplay(handle, kWindowActivation);
}

// Chooses a successor for the active window: its owner if visible and enabled, otherwise the first
// other such window in topLevels. If there is none, null is passed on and the program loses the
// activation.
void ActivateNextAfter(HWND handle) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || system->active != handle) return;
    Window* going = LookUpWindow(handle);
    HWND owner = going ? going->owner : nullptr;
    HWND next = nullptr;
    if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) next = owner;
    for (HWND candidate : system->topLevels) {
        if (next) break;
        if (candidate != handle && IsWindowVisible(candidate) && IsWindowEnabled(candidate))
            next = candidate;
    }
    ActivateTopLevel(next, false);
}

HWND SetFocus(HWND handle) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    HWND old = system->focus;
    if (!handle) {
        // Cleared before WM_KILLFOCUS, so GetFocus already answers null in that handler.
        system->focus = nullptr;
        if (old && LookUpWindow(old)) SendMessageA(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Window* window = LookUpWindow(handle);
    // A window being destroyed is refused, so the focus cannot land on one about to vanish.
    if (!window || handle == system->desktop || window->destroying) return nullptr;
    if (old == handle) return old;
    Window* top = TopLevelOf(window);
    // Focus belongs inside the active top-level window, so activation comes first. It can move the
    // focus itself, so the old value is read again: for child B of inactive A, A normally gets the
    // focus during activation, then loses it to B with WM_KILLFOCUS.
    if (top->handle != system->active) {
        ActivateTopLevel(top->handle, false);
        if (!LookUpWindow(handle)) return nullptr;
        old = system->focus;
        if (old == handle) return old;
    }
    system->focus = handle;
    if (old && LookUpWindow(old))
        SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed this window; WM_SETFOCUS
    // is then left out.
    if (system->focus == handle && LookUpWindow(handle))
        SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    WindowSystem* system = CurrentWindowSystem();
    return system && LookUpWindow(system->focus) ? system->focus : nullptr;
}

HWND SetActiveWindow(HWND handle) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    HWND old = system->active;
    if (handle && !LookUpWindow(handle)) return nullptr;
    ActivateTopLevel(handle, false);
    return old;
}

HWND GetActiveWindow() {
    WindowSystem* system = CurrentWindowSystem();
    return system && LookUpWindow(system->active) ? system->active : nullptr;
}

// TRUE says only that the window exists; a handler may already have passed the activation to
// another one.
BOOL SetForegroundWindow(HWND handle) {
    if (!LookUpWindow(handle)) return FALSE;
    ActivateTopLevel(handle, false);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND handle) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    HWND old = system->capture;
    // A null or unknown handle ends the capture.
    system->capture = LookUpWindow(handle) ? handle : nullptr;
    // The loser is told after the change, with the new holder in lParam. Capturing again for the
    // same window sends nothing.
    if (old && old != system->capture && LookUpWindow(old))
        SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(system->capture));
    return old;
}

BOOL ReleaseCapture() {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return FALSE;
    HWND old = system->capture;
    // Cleared before the message, so a WM_CAPTURECHANGED handler that calls ReleaseCapture again
    // finds no holder and does not cause endless recursion.
    system->capture = nullptr;
    if (old && LookUpWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    WindowSystem* system = CurrentWindowSystem();
    return system && LookUpWindow(system->capture) ? system->capture : nullptr;
}
