// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "win/dialog_api.h"
#include "win/message_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// The window tree: parents, owners, siblings in z-order, states, and
// finding the window under a point.

std::vector<HWND>& SiblingsOf(const Window& window) {
    // The result is the live list, not a copy, so inserting or erasing through it changes the
    // tree. A parent handle that no longer resolves falls back to the top-level list, which needs
    // a live system.
    if (window.parent)
        if (Window* parent = LookUpWindow(window.parent)) return parent->children;
    return CurrentWindowSystem()->topLevels;
}

Window* TopLevelOf(Window* window) {
    while (window && window->parent) {
        Window* parent = LookUpWindow(window->parent);
        // If the parent is gone, the last window that could be reached counts as the top.
        if (!parent) break;
        window = parent;
    }
    return window;
}

bool IsMdiClient(const Window& window) {
    // The desktop has no class, hence the null test. A program's own class registered under the
    // same name does not count.
    return window.windowClass && window.windowClass->builtIn &&
           UpperCased(window.windowClass->name) == kMdiClientClass;
}

bool IsMdiChild(const Window& window) {
    if (!(window.exStyle & WS_EX_MDICHILD) || !window.parent) return false;
    Window* parent = LookUpWindow(window.parent);
    return parent && IsMdiClient(*parent);
}

Window* EnclosingMdiChild(Window* window) {
    // The search starts with the window itself, so an MDI child is its own answer.
    while (window) {
        if (IsMdiChild(*window)) return window;
        window = window->parent ? LookUpWindow(window->parent) : nullptr;
    }
    return nullptr;
}

BOOL IsWindow(HWND handle) { return LookUpWindow(handle) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND handle) {
    Window* window = LookUpWindow(handle);
    if (!window) return FALSE;
    // A window counts as visible only if all its ancestors are too. The walk ends at the top-level
    // window, whose parent is null.
    while (window) {
        if (!(window->style & WS_VISIBLE)) return FALSE;
        window = window->parent ? LookUpWindow(window->parent) : nullptr;
    }
    return TRUE;
}

BOOL IsWindowEnabled(HWND handle) {
    Window* window = LookUpWindow(handle);
    return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
// Messages go out only when the state really changes.
BOOL EnableWindow(HWND handle, BOOL enable) {
    Window* window = LookUpWindow(handle);
    if (!window) return FALSE;
    BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        window->style &= ~WS_DISABLED;
        NotifyDisplay(handle, kWindowEnabled);
        SendMessageA(handle, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so that it can drop a drag or other mode first.
        // The handler may destroy the window, so the pointer is looked up again afterwards.
        SendMessageA(handle, WM_CANCELMODE, 0, 0);
        window = LookUpWindow(handle);
        if (!window) return wasDisabled;
        window->style |= WS_DISABLED;
        WindowSystem* system = CurrentWindowSystem();
        // Focus inside a disabled window is given up, also when a descendant has it. From here on
        // only the handle is used, since focus handlers may destroy the window.
        if (system->focus && (system->focus == handle || IsChild(handle, system->focus)))
            SetFocus(nullptr);
        NotifyDisplay(handle, kWindowEnabled);
        SendMessageA(handle, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsIconic(HWND handle) {
    Window* window = LookUpWindow(handle);
    return window && (window->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle) {
    Window* window = LookUpWindow(handle);
    // Read from the flag, not from a style bit as in IsIconic, so code that maximises or restores
    // must keep the flag current.
    return window && window->maximized ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND handle) {
    Window* window = LookUpWindow(handle);
    // The climb stops at the first window without WS_CHILD, so owned popups are not children. A
    // window is not its own child.
    while (window && (window->style & WS_CHILD) && window->parent) {
        if (window->parent == parent) return TRUE;
        window = LookUpWindow(window->parent);
    }
    return FALSE;
}

HWND GetParent(HWND handle) {
    Window* window = LookUpWindow(handle);
    if (!window) return nullptr;
    // A top-level window answers with its owner, or null if it has none; GetAncestor with
    // GA_PARENT gives the desktop instead.
    return (window->style & WS_CHILD) ? window->parent : window->owner;
}

HWND SetParent(HWND handle, HWND parent) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window) return nullptr;
    // Top-level windows store a null parent, so the desktop's handle is turned into that form.
    if (parent == system->desktop) parent = nullptr;
    if (parent && !LookUpWindow(parent)) return nullptr;
    // A window cannot go into itself or its own descendant: with B inside A, moving A into B would
    // make a ring, and walks such as TopLevelOf would never end.
    if (parent == handle || (parent && IsChild(handle, parent))) return nullptr;
    HWND old = window->parent ? window->parent : system->desktop;
    // The window must leave its old list before `parent` changes, because SiblingsOf picks the
    // list from that field.
    auto& siblings = SiblingsOf(*window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    window->parent = parent;
    auto& newSiblings = SiblingsOf(*window);
    // The window lands on top of its new siblings, even if the parent is the same. Its rectangle
    // is not converted: one at (10, 10) is now at (10, 10) in the new parent's client area.
    // WS_CHILD is not changed either.
    newSiblings.insert(newSiblings.begin(), handle);
    NotifyDisplay(handle, kWindowGeometry | kWindowZOrder);
    // A former top-level window reports the desktop, so null means failure.
    return old;
}

HWND GetWindow(HWND handle, UINT relation) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window) return nullptr;
    if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER) return window->owner;
    if (handle == system->desktop) return nullptr;
    const auto& siblings = SiblingsOf(*window);
    auto at = std::find(siblings.begin(), siblings.end(), handle);
    // Also keeps the iterator steps below from starting at the end of the list.
    if (at == siblings.end()) return nullptr;
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            // Lists run from the top down, so next means lower: among A, B, C the next of A is B,
            // and A has no previous.
            return at + 1 == siblings.end() ? nullptr : *(at + 1);
        case GW_HWNDPREV:
            return at == siblings.begin() ? nullptr : *(at - 1);
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND handle) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    // Top-level windows are kept in topLevels, not among the desktop's children, so this case
    // cannot go through GetWindow.
    if (!handle || handle == system->desktop)
        return system->topLevels.empty() ? nullptr : system->topLevels.front();
    return GetWindow(handle, GW_CHILD);
}

HWND GetNextWindow(HWND handle, UINT relation) { return GetWindow(handle, relation); }

HWND GetDesktopWindow() {
    WindowSystem* system = CurrentWindowSystem();
    return system ? system->desktop : nullptr;
}

HWND GetAncestor(HWND handle, UINT flags) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window) return nullptr;
    if (flags == GA_PARENT) return window->parent ? window->parent : system->desktop;
    if (handle == system->desktop) return nullptr;
    return TopLevelOf(window)->handle;
}

namespace {

bool Contains(const RECT& rect, POINT point) {
    // The right and bottom edges are excluded, so two windows side by side never both claim the
    // pixel where they meet.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// The deepest visible child of `window` under `screen`, or the window.
HWND DeepestChildAt(Window& window, POINT screen) {
    POINT origin = ClientOriginOnScreen(window);
    RECT client = ClientRectInParent(window);
    RECT clientOnScreen{origin.x, origin.y, origin.x + RectWidth(client),
                        origin.y + RectHeight(client)};
    // A point on the caption or border belongs to the window itself, not to a child.
    if (!Contains(clientOnScreen, screen)) return window.handle;
    for (HWND handle : window.children) {
        Window* child = LookUpWindow(handle);
        if (!child || !(child->style & WS_VISIBLE)) continue;
        if (!Contains(WindowRectOnScreen(*child), screen)) continue;
        // A disabled child passes the point to its parent, not to a sibling lying beneath it.
        if (child->style & WS_DISABLED) return window.handle;
        // Children are listed topmost first, so the first hit decides and lower siblings are not
        // tried.
        return DeepestChildAt(*child, screen);
    }
    return window.handle;
}

}  // namespace

HWND WindowFromPoint(POINT screen) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    for (HWND handle : system->topLevels) {
        Window* window = LookUpWindow(handle);
        if (!window || !(window->style & WS_VISIBLE)) continue;
        // Unlike a child, a disabled top-level window still takes the point.
        if (Contains(WindowRectOnScreen(*window), screen)) return DeepestChildAt(*window, screen);
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) {
    Window* window = LookUpWindow(parent);
    if (!window) return nullptr;
    RECT area;
    GetClientRect(parent, &area);
    if (!Contains(area, client)) return nullptr;
    for (HWND handle : window->children) {
        Window* child = LookUpWindow(handle);
        // Both the point and the child rectangles are in the parent's client coordinates, so
        // nothing is converted. Hidden and disabled children count too, and grandchildren are not
        // searched.
        if (child && Contains(child->rect, client)) return handle;
    }
    return parent;
}

int GetDlgCtrlID(HWND handle) {
    Window* window = LookUpWindow(handle);
    // For a window without WS_CHILD the answer is 0, whatever `id` holds.
    return window && (window->style & WS_CHILD) ? static_cast<int>(window->id) : 0;
}
