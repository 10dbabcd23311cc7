// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// SetWindowPos and the calls built on it: moving, sizing, z-order, showing,
// minimising and restoring.

namespace {

// Takes the window out of its sibling list and puts it back where insertAfter says, index 0 being
// the top. From A, B, C, moving A after C gives B, C, A. An insertAfter that is not in the list,
// or is the window itself, puts it on top.
void Reorder(Window& window, HWND insertAfter) {
    auto& siblings = SiblingsOf(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        siblings.insert(siblings.begin(), window.handle);
    } else if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(window.handle);
    } else {
        auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        siblings.insert(after == siblings.end() ? siblings.begin() : after + 1, window.handle);
    }
    // The topmost state is only recorded in exStyle; the place in the list is the same as for
    // HWND_TOP.
    if (insertAfter == HWND_TOPMOST) window.exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) window.exStyle &= ~WS_EX_TOPMOST;
}

// The place of the next free icon slot along the bottom of the parent.
RECT IconRect(const Window& window) {
    RECT area;
    if (window.parent) {
        GetClientRect(window.parent, &area);
    } else {
        area = CurrentWindowSystem()->desktopRect;
    }
    int width = GetSystemMetrics(SM_CXMINIMIZED);
    int height = GetSystemMetrics(SM_CYMINIMIZED);
    const auto& siblings = SiblingsOf(window);
    // Slots run from the left, and the first whose corner no other minimised sibling holds is
    // taken. With icons 160 wide at 0 and 320, slot 1 at 160 is free.
    for (int slot = 0;; ++slot) {
        RECT place{area.left + slot * width, area.bottom - height, area.left + (slot + 1) * width,
                   area.bottom};
        bool taken = false;
        for (HWND sibling : siblings) {
            Window* other = LookUpWindow(sibling);
            // The window itself is left out because ChangeShowState has already set its
            // WS_MINIMIZE bit when this runs.
            if (other && other != &window && (other->style & WS_MINIMIZE) &&
                other->rect.left == place.left && other->rect.top == place.top)
                taken = true;
        }
        // The limit ends the search in any case: slot 1001 is returned even when it is taken.
        if (!taken || slot > 1000) return place;
    }
}

}  // namespace

// The position change is made, then reported: WM_WINDOWPOSCHANGING (which
// may amend it), WM_NCCALCSIZE when the frame or size changes, the
// activation that the change asks for, and WM_WINDOWPOSCHANGED when
// anything changed at all.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window || handle == system->desktop) return FALSE;

    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    if (wasVisible) flags &= ~SWP_SHOWWINDOW;
    if (!wasVisible) flags &= ~SWP_HIDEWINDOW;
    if (flags & SWP_NOMOVE) {
        x = window->rect.left;
        y = window->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        width = RectWidth(window->rect);
        height = RectHeight(window->rect);
    }
    WINDOWPOS position{handle, insertAfter, x, y, width, height, flags};
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageA(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        window = LookUpWindow(handle);
        if (!window) return FALSE;
    }

    RECT oldRect = window->rect;
    RECT oldClient = ClientRectInParent(*window);
    if (!(position.flags & SWP_NOMOVE)) {
        window->rect.right = position.x + RectWidth(window->rect);
        window->rect.bottom = position.y + RectHeight(window->rect);
        window->rect.left = position.x;
        window->rect.top = position.y;
    }
    if (!(position.flags & SWP_NOSIZE)) {
        window->rect.right = window->rect.left + std::max(0, position.cx);
        window->rect.bottom = window->rect.top + std::max(0, position.cy);
    }
    unsigned changes = 0;
    if (!(position.flags & SWP_NOZORDER)) {
        auto& siblings = SiblingsOf(*window);
        std::vector<HWND> before = siblings;
        Reorder(*window, position.hwndInsertAfter);
        if (before != siblings) changes |= kWindowZOrder;
    }
    if (position.flags & SWP_SHOWWINDOW) {
        window->style |= WS_VISIBLE;
        changes |= kWindowVisibility;
    }
    if (position.flags & SWP_HIDEWINDOW) {
        window->style &= ~WS_VISIBLE;
        changes |= kWindowVisibility;
    }
    if (position.flags & SWP_FRAMECHANGED) changes |= kWindowStyle;
    RECT newClient = ClientRectInParent(*window);
    bool clientSized = RectWidth(newClient) != RectWidth(oldClient) ||
                       RectHeight(newClient) != RectHeight(oldClient);
    bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;
    bool outerSized = RectWidth(oldRect) != RectWidth(window->rect) ||
                      RectHeight(oldRect) != RectHeight(window->rect);
    bool outerChanged =
        oldRect.left != window->rect.left || oldRect.top != window->rect.top || outerSized;
    if (outerChanged || clientSized || clientMoved) changes |= kWindowGeometry;
    FitSurface(*window);
    if (clientSized || (position.flags & SWP_SHOWWINDOW) || (position.flags & SWP_FRAMECHANGED))
        if (!(position.flags & SWP_NOREDRAW)) InvalidateAll(*window, true);
    if (!clientSized) position.flags |= SWP_NOCLIENTSIZE;
    if (!clientMoved) position.flags |= SWP_NOCLIENTMOVE;
    if (changes) NotifyDisplay(handle, changes);

    if (outerSized || (position.flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS sizes{{window->rect, oldRect, oldClient}, &position};
        SendMessageA(handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&sizes));
        window = LookUpWindow(handle);
        if (!window) return TRUE;
    }

    // Activation comes before the change is reported: a child asks its
    // parent's MDI logic through WM_CHILDACTIVATE, a top-level window takes
    // the activation itself.
    if (!(position.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW))) {
        if ((window->style & (WS_CHILD | WS_POPUP)) == WS_CHILD)
            SendMessageA(handle, WM_CHILDACTIVATE, 0, 0);
        else if (window->style & WS_VISIBLE)
            ActivateTopLevel(handle, false);
        window = LookUpWindow(handle);
        if (!window) return TRUE;
    }

    // A top-level window being shown erases its background before the
    // change is reported, as the platform does while it shows one; the
    // paint that follows does not erase again.
    if ((position.flags & SWP_SHOWWINDOW) && !(position.flags & SWP_NOREDRAW) &&
        !(window->style & WS_CHILD) && window->erasePending) {
        window->erasePending = false;
        HDC dc = GetDC(handle);
        SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        if (LookUpWindow(handle)) ReleaseDC(handle, dc);
        window = LookUpWindow(handle);
        if (!window) return TRUE;
    }

    if (changes || (position.flags & SWP_FRAMECHANGED)) {
        SendMessageA(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
        window = LookUpWindow(handle);
        if (!window) return TRUE;
    }
    // The MDI client's scroll bars follow where its children lie.
    if ((changes & (kWindowGeometry | kWindowVisibility)) && IsMdiChild(*window))
        CalcChildScroll(window->parent, SB_BOTH);
    window = LookUpWindow(handle);
    if (!window) return TRUE;

    // A hidden window gives up the activation first and the focus after.
    if (position.flags & SWP_HIDEWINDOW) {
        if (!(window->style & WS_CHILD)) ActivateNextAfter(handle);
        window = LookUpWindow(handle);
        if (!window) return TRUE;
        if (system->focus && (system->focus == handle || IsChild(handle, system->focus)))
            SetFocus(window->parent);
    }
    return TRUE;
}

// Leaves z-order and activation alone. A repaint of FALSE adds SWP_NOREDRAW, which keeps
// SetWindowPos from invalidating the client area.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window) {
    // SWP_NOACTIVATE is not passed, so the raise also activates: a visible top-level window
    // directly, a child through WM_CHILDACTIVATE.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// The minimise, maximise or restore that a show command asks for: sets the
// window's state and `place`, and answers the flags the change adds
// (SWP_STATECHANGED | SWP_FRAMECHANGED), or 0 when the state stays.
UINT ChangeShowState(HWND handle, int command, RECT& place) {
    Window* window = LookUpWindow(handle);
    if (!window) return 0;
    switch (command) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            // A state that already holds gives 0 and leaves place alone, so the caller keeps the
            // rectangle it started with.
            if (window->style & WS_MINIMIZE) return 0;
            // A maximised window already has its normal place in restoreRect; saving rect here
            // would make a later restore return to the maximised size.
            if (!window->maximized) window->restoreRect = window->rect;
            window->style |= WS_MINIMIZE;
            window->style &= ~WS_MAXIMIZE;
            window->maximized = false;
            place = IconRect(*window);
            return SWP_STATECHANGED | SWP_FRAMECHANGED;
        case SW_SHOWMAXIMIZED: {
            if (window->maximized) return 0;
            // The query sends a message, so the record is fetched again before its state is
            // changed.
            MINMAXINFO limits = QueryMinMaxInfo(handle);
            window = LookUpWindow(handle);
            if (!window) return 0;
            // A minimised window's rect is its icon slot, so the normal place saved earlier is
            // kept.
            if (!(window->style & WS_MINIMIZE)) window->restoreRect = window->rect;
            window->style &= ~WS_MINIMIZE;
            window->style |= WS_MAXIMIZE;
            window->maximized = true;
            // Position and size become edges: -4,-4 with 1008 by 708 gives right 1004 and bottom
            // 704.
            place = {limits.ptMaxPosition.x, limits.ptMaxPosition.y,
                     limits.ptMaxPosition.x + limits.ptMaxSize.x,
                     limits.ptMaxPosition.y + limits.ptMaxSize.y};
            return SWP_STATECHANGED | SWP_FRAMECHANGED;
        }
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
        case SW_SHOWNOACTIVATE:
            if (!(window->style & WS_MINIMIZE) && !window->maximized) return 0;
            window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            window->maximized = false;
            place = window->restoreRect;
            return SWP_STATECHANGED | SWP_FRAMECHANGED;
        default:
            return 0;
    }
}

}  // namespace

void MinMaximizeHidden(HWND handle, int command) {
    Window* window = LookUpWindow(handle);
    if (!window) return;
    RECT place = window->rect;
    UINT flags = ChangeShowState(handle, command, place);
    if (!flags || !LookUpWindow(handle)) return;
    // No show or hide flag is passed and WM_SHOWWINDOW is not sent, so the visibility stays as it
    // was.
    SetWindowPos(handle, nullptr, place.left, place.top, RectWidth(place), RectHeight(place),
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ShowWindow(HWND handle, int command) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window || handle == system->desktop) return FALSE;
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    UINT flags = 0;
    switch (command) {
        case SW_HIDE:
            if (!wasVisible) return FALSE;
            flags = SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_SHOWNOACTIVATE:
            flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
            break;
        case SW_SHOWNA:
            flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
            break;
        default:  // SW_SHOW, SW_SHOWNORMAL, SW_RESTORE, SW_SHOWMAXIMIZED ...
            flags = SWP_SHOWWINDOW;
            break;
    }
    if (command == SW_SHOWMINIMIZED || command == SW_SHOWMAXIMIZED) flags |= SWP_FRAMECHANGED;
    RECT place = window->rect;
    if (show) {
        flags |= ChangeShowState(handle, command, place);
        window = LookUpWindow(handle);
        if (!window) return wasVisible;
    }
    if (!(flags & SWP_STATECHANGED)) flags |= SWP_NOSIZE | SWP_NOMOVE;
    // A child is neither activated nor raised by being shown; a change of
    // its state (maximising an MDI child) does both.
    if ((window->style & WS_CHILD) && !(flags & SWP_STATECHANGED))
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    if (show != wasVisible) {
        SendMessageA(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!LookUpWindow(handle)) return wasVisible;
    }
    SetWindowPos(handle, HWND_TOP, place.left, place.top, RectWidth(place), RectHeight(place),
                 flags);
    // A child made an icon asks its parent for the activation once its new
    // state is reported (an active MDI child stays the active one).
    if (command == SW_MINIMIZE && (flags & SWP_STATECHANGED)) {
        if (Window* after = LookUpWindow(handle); after && (after->style & WS_CHILD))
            SendMessageA(handle, WM_CHILDACTIVATE, 0, 0);
    }
    return wasVisible;
}
