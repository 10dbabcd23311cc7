// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "win/win_types.h"

// The Display seam: what shows the layer's windows to a person and brings
// the person's mouse and keys in. The layer owns all window state
// (positions, sizes, z-order, visibility, activation, captions, menus,
// surfaces); a display only shows it, reading it back through the layer's
// own calls (GetWindowRect, GetClientRect, GetWindowTextA, IsWindowVisible,
// GetWindow, GetMenu, GetMenuItemCount, GetMenuStringA, GetMenuState,
// GetSubMenu, GetMenuItemID, WindowSurface, ComposeWindowImage), and hands
// input back through the functions of win/input.h, never by changing the
// state itself.
//
// Every call comes on the user-interface thread, from inside the layer. A
// display must not call back into the layer in a way that sends messages
// (SendMessageA, SetWindowPos, ...) from inside these calls; it may read
// state, and it may queue input with win/input.h, which only queues.

// What changed about a window, as a set of bits.
enum WindowChange : unsigned {
    kWindowCreated = 1u << 0,     // the window exists now (sent once, before any other change)
    kWindowDestroyed = 1u << 1,   // the window is going; its handle is still valid during the call
    kWindowVisibility = 1u << 2,  // shown or hidden (IsWindowVisible), or minimised/restored
    kWindowGeometry = 1u << 3,    // moved or resized (GetWindowRect, GetClientRect)
    kWindowCaption = 1u << 4,     // the window text changed
    kWindowZOrder = 1u << 5,      // its place among its siblings changed
    kWindowActivation = 1u << 6,  // became active or inactive (GetActiveWindow, MDI activation)
    kWindowStyle = 1u << 7,       // style or extended style changed
    kWindowMenu = 1u << 8,        // the menu bar changed: another menu, or item texts or states
    kWindowEnabled = 1u << 9,     // enabled or disabled (a modal dialog disables its owner)
};

class Display {
  public:
    virtual ~Display() = default;

    // Something about `window` changed (bits of WindowChange). Sent for every
    // window: top-level ones (no WS_CHILD) and children alike, so that a
    // display can show MDI children and controls inside their top-level
    // window. kWindowCreated comes after the window's WM_CREATE; the window
    // is still hidden then unless it was created visible.
    virtual void WindowChanged(HWND window, unsigned what) = 0;

    // Pixels of `window`'s surface (WindowSurface) inside `area`, in client
    // coordinates, were drawn: after EndPaint, and at once for drawing done
    // outside painting (ReleaseDC). The display shows them when it can.
    virtual void SurfaceDrawn(HWND window, const RECT& area) = 0;

    // The cursor to show now (SetCursor); nullptr hides it.
    virtual void CursorChanged(HCURSOR cursor) = 0;

    // MessageBeep: sound the beep of this kind (MB_OK, MB_ICONEXCLAMATION,
    // MB_DEFAULT_BEEP ...).
    virtual void Beep(UINT kind) = 0;

    // The desktop's rectangle in screen coordinates: the screen's available
    // area. GetDesktopWindow's window rectangle and SM_CXSCREEN/SM_CYSCREEN
    // come from here; it is read once when the layer starts.
    virtual RECT DesktopArea() const = 0;

    // The message loop calls this when its queue is empty, with the time in
    // milliseconds until its next timer is due (-1: no timer, wait without
    // limit). Blocks until input was queued through win/input.h, until Wake
    // was called, or until the time is up, and returns true when input or a
    // wake-up came. A display for tests returns false at once and never
    // blocks.
    [[nodiscard]] virtual bool WaitForInput(int timeoutMs) = 0;

    // Ends a WaitForInput that is blocking now, or makes the next one return
    // at once. Called by the layer when a message is posted from a callback
    // that runs outside the loop.
    virtual void Wake() = 0;
    // The person entered `window`'s menu bar from the keyboard (Alt, F10,
    // Alt and a popup's mnemonic): the display takes the keys over for the
    // menu, with the popup at `popupIndex` open. Opening the popup tells the
    // layer (OpenMenuBar) as a click on it does, once this call is over.
    virtual void EnterMenuBar(HWND window, int popupIndex) {
        (void)window;
        (void)popupIndex;
    }
    // The parts `window`'s owner draws into it were described anew
    // (win/accessibility_api.h): for each part now described, the
    // AccessiblePartChange bits of what changed about it. `wereDescribed`
    // parts were described before. The display reads the parts with
    // GetWindowAccessibleParts.
    virtual void AccessiblePartsChanged(HWND window, const std::vector<unsigned>& changes,
                                        std::size_t wereDescribed) {
        (void)window;
        (void)changes;
        (void)wereDescribed;
    }
};
