#include <algorithm>

#include "win/message_api.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// SetWindowPos and the calls built on it: moving, sizing, z-order, showing,
// minimising and restoring.

namespace {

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
    for (int slot = 0;; ++slot) {
        RECT place{area.left + slot * width, area.bottom - height, area.left + (slot + 1) * width,
                   area.bottom};
        bool taken = false;
        for (HWND sibling : siblings) {
            Window* other = LookUpWindow(sibling);
            if (other && other != &window && (other->style & WS_MINIMIZE) &&
                other->rect.left == place.left && other->rect.top == place.top)
                taken = true;
        }
        if (!taken || slot > 1000) return place;
    }
}

}  // namespace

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
    bool outerChanged = oldRect.left != window->rect.left || oldRect.top != window->rect.top ||
                        oldRect.right != window->rect.right ||
                        oldRect.bottom != window->rect.bottom;
    if (outerChanged || clientSized || clientMoved) changes |= kWindowGeometry;
    FitSurface(*window);
    if (clientSized || (position.flags & SWP_SHOWWINDOW) || (position.flags & SWP_FRAMECHANGED))
        if (!(position.flags & SWP_NOREDRAW)) InvalidateAll(*window, true);
    if (!clientSized) position.flags |= SWP_NOCLIENTSIZE;
    if (!clientMoved) position.flags |= SWP_NOCLIENTMOVE;
    if (changes) NotifyDisplay(handle, changes);

    SendMessageA(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    window = LookUpWindow(handle);
    if (!window) return TRUE;

    if (position.flags & SWP_HIDEWINDOW) {
        if (system->focus && (system->focus == handle || IsChild(handle, system->focus)))
            SetFocus(window->parent);
        if (!(window->style & WS_CHILD)) ActivateNextAfter(handle);
    } else if (!(position.flags & SWP_NOACTIVATE)) {
        if ((window->style & (WS_CHILD | WS_POPUP)) == WS_CHILD)
            SendMessageA(handle, WM_CHILDACTIVATE, 0, 0);
        else if (window->style & WS_VISIBLE)
            ActivateTopLevel(handle, false);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND handle, int command) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window || handle == system->desktop) return FALSE;
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    UINT flags = 0;
    bool placeChanges = false;
    RECT place = window->rect;

    switch (command) {
        case SW_HIDE:
            if (!wasVisible) return FALSE;
            flags = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
            if (command != SW_SHOWMINIMIZED) flags |= SWP_NOACTIVATE;
            if (!(window->style & WS_MINIMIZE)) {
                if (!window->maximized) window->restoreRect = window->rect;
                window->style |= WS_MINIMIZE;
                window->style &= ~WS_MAXIMIZE;
                window->maximized = false;
                place = IconRect(*window);
                placeChanges = true;
            }
            break;
        case SW_SHOWMAXIMIZED:
            flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
            if (!window->maximized) {
                if (!(window->style & WS_MINIMIZE)) window->restoreRect = window->rect;
                MINMAXINFO limits = QueryMinMaxInfo(handle);
                window = LookUpWindow(handle);
                if (!window) return wasVisible;
                window->style &= ~WS_MINIMIZE;
                window->style |= WS_MAXIMIZE;
                window->maximized = true;
                place = {limits.ptMaxPosition.x, limits.ptMaxPosition.y,
                         limits.ptMaxPosition.x + limits.ptMaxSize.x,
                         limits.ptMaxPosition.y + limits.ptMaxSize.y};
                placeChanges = true;
            }
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
            flags = SWP_SHOWWINDOW;
            if ((window->style & WS_MINIMIZE) || window->maximized) {
                window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                window->maximized = false;
                place = window->restoreRect;
                placeChanges = true;
                flags |= SWP_FRAMECHANGED;
            }
            break;
        case SW_SHOWNA:
            flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
            break;
        case SW_SHOWNOACTIVATE:
            flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
            break;
        default:  // SW_SHOW
            flags = SWP_SHOWWINDOW;
            break;
    }
    if (!placeChanges) flags |= SWP_NOSIZE | SWP_NOMOVE;
    if (window->style & WS_CHILD) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    if (show != wasVisible) {
        SendMessageA(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!LookUpWindow(handle)) return wasVisible;
    }
    SetWindowPos(handle, HWND_TOP, place.left, place.top, RectWidth(place), RectHeight(place),
                 flags);
    return wasVisible;
}
