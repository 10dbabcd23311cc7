// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "win/menu_api.h"
#include "win/message_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

namespace {

// Fills in CW_USEDEFAULT the way the platform does for overlapped windows:
// staggered positions and three quarters of the screen.
void ApplyDefaultPlacement(const WindowSystem& system, CREATESTRUCTA& create) {
    static int staggered = 0;
    const RECT& desktop = system.desktopRect;
    // A default x replaces y as well, whatever y was given. Each such window lies 26 further right
    // and down, from 0 to 182, and the ninth starts at 0 again.
    if (create.x == CW_USEDEFAULT) {
        int step = 26 * (staggered++ % 8);
        create.x = desktop.left + step;
        create.y = desktop.top + step;
    }
    // The width decides for the height too: a desktop of 1024 by 768 gives 768 by 576.
    if (create.cx == CW_USEDEFAULT) {
        create.cx = RectWidth(desktop) * 3 / 4;
        create.cy = RectHeight(desktop) * 3 / 4;
    }
}

// Removes each reference the system holds to the window, so that no later input or message is
// routed to a handle that is gone. The window's record must still exist.
void Unlink(WindowSystem& system, Window& window) {
    auto& siblings = SiblingsOf(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    if (system.focus == window.handle) system.focus = nullptr;
    if (system.active == window.handle) system.active = nullptr;
    if (system.capture == window.handle) system.capture = nullptr;
    if (system.tracking.window == window.handle) system.tracking = {};
    if (system.mouseDownWindow == window.handle) system.mouseDownWindow = nullptr;
    // Posted messages for a window that is gone are dropped.
    std::erase_if(system.posted, [&](const MSG& message) { return message.hwnd == window.handle; });
}

void SendDestroyMessages(HWND handle) {
    Window* window = LookUpWindow(handle);
    if (!window) return;
    // From here on CreateWindowExA refuses new children for this window, and DestroyWindow on it
    // returns at once.
    window->destroying = true;
    SendMessageA(handle, WM_DESTROY, 0, 0);
    window = LookUpWindow(handle);
    if (!window) return;
    // WM_DESTROY goes to the parent before its children. The list is copied because handlers may
    // change it.
    std::vector<HWND> children = window->children;
    for (HWND child : children) SendDestroyMessages(child);
}

void FreeWindow(HWND handle) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window) return;
    std::vector<HWND> children = window->children;
    // Children are freed first, so WM_NCDESTROY travels from the bottom up, the reverse of
    // WM_DESTROY.
    for (HWND child : children) FreeWindow(child);
    window = LookUpWindow(handle);
    if (!window) return;
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    window = LookUpWindow(handle);
    if (!window) return;
    KillTimersOf(handle);
    // A child has an id where other windows have a menu, so there is no menu bar to destroy for
    // it.
    if (!(window->style & WS_CHILD) && window->menu) DestroyMenu(window->menu);
    if (window->systemMenu) DestroyMenu(window->systemMenu);
    // Must come before the erase, which frees the record that Unlink reads.
    Unlink(*system, *window);
    system->windows.erase(ValueOfHandle(handle));
}

// Where a new window goes: CW_USEDEFAULT replaced by the MDI client's
// staggered place, the overlapped default, or the parent's origin.
void PlaceNewWindow(const WindowSystem& system, CREATESTRUCTA& create, bool mdiChild) {
    if (mdiChild) {
        RECT place = DefaultMdiChildRect(create.hwndParent);
        if (create.x == CW_USEDEFAULT) {
            create.x = place.left;
            create.y = place.top;
        }
        if (create.cx == CW_USEDEFAULT) {
            create.cx = RectWidth(place);
            create.cy = RectHeight(place);
        }
    } else if (!(create.style & WS_CHILD)) {
        ApplyDefaultPlacement(system, create);
    } else {
        // For an ordinary child, a default x puts both coordinates at 0, and a default width makes
        // the size 0 by 0.
        if (create.x == CW_USEDEFAULT) create.x = create.y = 0;
        if (create.cx == CW_USEDEFAULT) create.cx = create.cy = 0;
    }
}

// The window's record, linked at the top of its siblings. It starts hidden
// and neither minimised nor maximised; the creation's last steps make it so.
HWND AddWindow(WindowSystem& system, const WindowClass& windowClass, const CREATESTRUCTA& create,
               Window* parentWindow, bool mdiChild, UINT_PTR childId) {
    auto owned = std::make_unique<Window>();
    // The reference stays valid after the record moves into the system's map below, because only
    // the owning pointer moves and not the object.
    Window& window = *owned;
    DWORD style = static_cast<DWORD>(create.style);
    window.handle = HandleFromValue<HWND>(system.NewHandleValue());
    window.windowClass = &windowClass;
    window.proc = windowClass.proc;
    window.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window.exStyle = create.dwExStyle;
    if (mdiChild) window.exStyle |= WS_EX_WINDOWEDGE;
    window.instance = create.hInstance;
    window.extra.assign(static_cast<size_t>(std::max(0, windowClass.windowExtra)), 0);
    window.icon = windowClass.icon;
    if (style & WS_CHILD) {
        window.parent = create.hwndParent;
        window.id = childId;
    } else {
        // The owner is the top-level window above the given parent: a popup created with a button
        // as its parent is owned by the window that holds the button.
        window.owner = parentWindow ? TopLevelOf(parentWindow)->handle : nullptr;
        HMENU menu = create.hMenu;
        // A menu passed by the caller wins over the class's own. A class menu stored as "#101" is
        // loaded by the number 101, any other by name.
        if (!menu && !windowClass.menuName.empty()) {
            const std::string& name = windowClass.menuName;
            menu = name[0] == '#'
                       ? LoadMenuA(windowClass.instance,
                                   MAKEINTRESOURCEA(static_cast<WORD>(std::stoi(name.substr(1)))))
                       : LoadMenuA(windowClass.instance, name.c_str());
        }
        window.menu = menu;
        // The menu is told its window, so the link can be followed from either side.
        if (Menu* attached = LookUpMenu(menu)) attached->window = window.handle;
    }
    // Negative sizes become 0, so right and bottom don't fall before left and top.
    window.rect = {create.x, create.y, create.x + std::max(0, create.cx),
                   create.y + std::max(0, create.cy)};
    window.restoreRect = window.rect;
    HWND handle = window.handle;
    system.windows[ValueOfHandle(handle)] = std::move(owned);
    auto& siblings = SiblingsOf(window);
    siblings.insert(siblings.begin(), handle);  // new windows start at the top
    FitSurface(window);
    return handle;
}

// A resizable or overlapped window starts within its tracking limits.
void ApplyCreationLimits(HWND handle, CREATESTRUCTA& create, bool mdiChild) {
    DWORD style = static_cast<DWORD>(create.style);
    // Children and popups without a sizing border keep the size they asked for.
    if (!(style & WS_THICKFRAME) && (style & (WS_CHILD | WS_POPUP))) return;
    MINMAXINFO limits = QueryMinMaxInfo(handle);
    // Looked up after the query, since asking for the limits may run the window's procedure. A
    // child outside an MDI client stops here even when it has a sizing border.
    Window* window = LookUpWindow(handle);
    if (!window || ((style & WS_CHILD) && !mdiChild)) return;
    // std::clamp needs an upper bound no lower than the lower one, so the minimum wins over a
    // smaller maximum: limits of 112 and 100 give 112.
    int cx = std::clamp<int>(RectWidth(window->rect), limits.ptMinTrackSize.x,
                             std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    int cy = std::clamp<int>(RectHeight(window->rect), limits.ptMinTrackSize.y,
                             std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
    window->rect.right = window->rect.left + cx;
    window->rect.bottom = window->rect.top + cy;
    window->restoreRect = window->rect;
    // Written back so that WM_NCCREATE and WM_CREATE report the size the window really has.
    create.cx = cx;
    create.cy = cy;
    FitSurface(*window);
}

// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then the first WM_SIZE and
// WM_MOVE. False when the window refused or is gone; a refused window is
// taken down here. Each send may destroy the window, so it is looked up
// again after every one.
bool SendCreationMessages(HWND handle, CREATESTRUCTA& create) {
    auto alive = [&]() { return LookUpWindow(handle) != nullptr; };
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        // A window refused this early is freed directly: it gets WM_NCDESTROY but no WM_DESTROY.
        if (alive()) FreeWindow(handle);
        return false;
    }
    if (!alive()) return false;
    RECT calc = LookUpWindow(handle)->rect;
    SendMessageA(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    if (!alive()) return false;
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        // A refusal at WM_CREATE goes through the full teardown, including WM_DESTROY.
        if (alive()) DestroyWindow(handle);
        return false;
    }
    if (!alive()) return false;
    // Marked as created, and announced to the display, only after WM_CREATE has accepted the
    // window.
    LookUpWindow(handle)->created = true;
    NotifyDisplay(handle, kWindowCreated);
    RECT client = ClientRectInParent(*LookUpWindow(handle));
    SendMessageA(
        handle, WM_SIZE, SIZE_RESTORED,
        MAKELPARAM(static_cast<WORD>(RectWidth(client)), static_cast<WORD>(RectHeight(client))));
    if (!alive()) return false;
    SendMessageA(handle, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    return alive();
}

// The last steps: minimised or maximised as the style asks (still hidden),
// the parent told, shown when WS_VISIBLE, and an MDI child activated in its
// client, shown or not (its show request may have been refused).
bool FinishCreation(HWND handle, DWORD style, bool mdiChild, HWND parent, UINT_PTR childId) {
    auto alive = [&]() { return LookUpWindow(handle) != nullptr; };
    if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        // Minimising wins when the style asks for both.
        MinMaximizeHidden(handle, (style & WS_MINIMIZE) ? SW_MINIMIZE : SW_SHOWMAXIMIZED);
        if (!alive()) return false;
    }
    if ((style & WS_CHILD) && parent && !(LookUpWindow(handle)->exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(childId)),
                     reinterpret_cast<LPARAM>(handle));
    if (!alive()) return false;
    // The style passed in is tested, not the window's own, because AddWindow cleared WS_VISIBLE
    // there.
    if (style & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
        if (!alive()) return false;
    }
    if (mdiChild) {
        SendMessageA(parent, WM_MDIREFRESHMENU, 0, 0);
        if (!alive()) return false;
        // SWP_NOACTIVATE is left out on purpose of the call: putting the child on top is also what
        // activates it.
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return alive();
}

}  // namespace

// Builds the record first, so the handle already works inside the creation messages, then applies
// the size limits, sends the messages and finishes with state and visibility. A handler can
// destroy the window at each stage, and the result is then null although a handle existed for a
// while.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !className || IS_INTRESOURCE(className)) return nullptr;
    const WindowClass* windowClass = FindWindowClass(className);
    if (!windowClass) return nullptr;
    // Naming the desktop as parent is the same as naming none.
    if (parent == system->desktop) parent = nullptr;
    Window* parentWindow = nullptr;
    if (parent) {
        parentWindow = LookUpWindow(parent);
        // A parent that is being torn down takes no new windows, as they could be missed by the
        // copied child lists the teardown walks.
        if (!parentWindow || parentWindow->destroying) return nullptr;
    }
    if ((style & WS_CHILD) && !parentWindow) return nullptr;

    // An MDI child takes its styles, id and default place from its client.
    bool mdiChild = (exStyle & WS_EX_MDICHILD) && parentWindow && IsMdiClient(*parentWindow);
    // For a child window the menu argument carries its id.
    UINT_PTR childId = reinterpret_cast<UINT_PTR>(menu);
    if (mdiChild) {
        PrepareMdiChild(parent, style, childId);
        // The id has been taken over above, so the argument must not be used as a menu handle as
        // well.
        menu = nullptr;
    }

    CREATESTRUCTA create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(childId) : menu;
    create.hwndParent = parent;
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // Must run before AddWindow, which computes the window's rectangle from these values.
    PlaceNewWindow(*system, create, mdiChild);

    HWND handle = AddWindow(*system, *windowClass, create, parentWindow, mdiChild, childId);
    ApplyCreationLimits(handle, create, mdiChild);
    if (!LookUpWindow(handle) || !SendCreationMessages(handle, create)) return nullptr;
    return FinishCreation(handle, style, mdiChild, parent, childId) ? handle : nullptr;
}

HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                   int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu,
                           instance, param);
}

BOOL DestroyWindow(HWND handle) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window || handle == system->desktop) return FALSE;
    // A handler that destroys the window again during its teardown ends here, which stops the
    // recursion.
    if (window->destroying) return TRUE;
    window->destroying = true;

    // Owned top-level windows go first.
    std::vector<HWND> owned;
    // Collected first, because each DestroyWindow below changes the list of top-level windows.
    for (HWND top : system->topLevels)
        if (Window* candidate = LookUpWindow(top); candidate && candidate->owner == handle)
            owned.push_back(top);
    for (HWND top : owned) DestroyWindow(top);

    // A child's parent hears first, then the child is hidden as ShowWindow
    // hides it; a top-level window is hidden without WM_SHOWWINDOW.
    window = LookUpWindow(handle);
    if (!window) return TRUE;
    if ((window->style & WS_CHILD) && window->parent && !(window->exStyle & WS_EX_NOPARENTNOTIFY)) {
        HWND parent = window->parent;
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(window->id)),
                     reinterpret_cast<LPARAM>(handle));
        // Each step that can run handlers is followed by a new lookup. If the window has gone
        // meanwhile, the work is done and the result is TRUE.
        window = LookUpWindow(handle);
        if (!window) return TRUE;
    }
    if (window->style & WS_VISIBLE) {
        if (window->style & WS_CHILD)
            ShowWindow(handle, SW_HIDE);
        else
            SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        window = LookUpWindow(handle);
        if (!window) return TRUE;
    }
    // Activation passes on while the window is still in the list of its siblings.
    if (!(window->style & WS_CHILD)) ActivateNextAfter(handle);
    window = LookUpWindow(handle);
    if (!window) return TRUE;
    // The focus leaves a window that is going (and its children).
    if (system->focus && (system->focus == handle || IsChild(handle, system->focus)))
        system->focus = nullptr;
    // The display is told while the window's record still exists.
    NotifyDisplay(handle, kWindowDestroyed);
    // Two passes over the tree: WM_DESTROY reaches the window and its descendants while their
    // records are still there, and only then does FreeWindow send WM_NCDESTROY and remove them.
    SendDestroyMessages(handle);
    FreeWindow(handle);
    return TRUE;
}
