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
    if (create.x == CW_USEDEFAULT) {
        int step = 26 * (staggered++ % 8);
        create.x = desktop.left + step;
        create.y = desktop.top + step;
    }
    if (create.cx == CW_USEDEFAULT) {
        create.cx = RectWidth(desktop) * 3 / 4;
        create.cy = RectHeight(desktop) * 3 / 4;
    }
}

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
    window->destroying = true;
    SendMessageA(handle, WM_DESTROY, 0, 0);
    window = LookUpWindow(handle);
    if (!window) return;
    std::vector<HWND> children = window->children;
    for (HWND child : children) SendDestroyMessages(child);
}

void FreeWindow(HWND handle) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window) return;
    std::vector<HWND> children = window->children;
    for (HWND child : children) FreeWindow(child);
    window = LookUpWindow(handle);
    if (!window) return;
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    window = LookUpWindow(handle);
    if (!window) return;
    KillTimersOf(handle);
    if (!(window->style & WS_CHILD) && window->menu) DestroyMenu(window->menu);
    if (window->systemMenu) DestroyMenu(window->systemMenu);
    Unlink(*system, *window);
    system->windows.erase(ValueOfHandle(handle));
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !className || IS_INTRESOURCE(className)) return nullptr;
    const WindowClass* windowClass = FindWindowClass(className);
    if (!windowClass) return nullptr;
    if (parent == system->desktop) parent = nullptr;
    Window* parentWindow = nullptr;
    if (parent) {
        parentWindow = LookUpWindow(parent);
        if (!parentWindow || parentWindow->destroying) return nullptr;
    }
    if ((style & WS_CHILD) && !parentWindow) return nullptr;

    // An MDI child takes its styles, id and default place from its client.
    bool mdiChild = (exStyle & WS_EX_MDICHILD) && parentWindow && IsMdiClient(*parentWindow);
    UINT_PTR childId = reinterpret_cast<UINT_PTR>(menu);
    if (mdiChild) {
        PrepareMdiChild(parent, style, childId);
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
    if (mdiChild) {
        RECT place = DefaultMdiChildRect(parent);
        if (create.x == CW_USEDEFAULT) {
            create.x = place.left;
            create.y = place.top;
        }
        if (create.cx == CW_USEDEFAULT) {
            create.cx = RectWidth(place);
            create.cy = RectHeight(place);
        }
    } else if (!(style & WS_CHILD)) {
        ApplyDefaultPlacement(*system, create);
    } else {
        if (create.x == CW_USEDEFAULT) create.x = create.y = 0;
        if (create.cx == CW_USEDEFAULT) create.cx = create.cy = 0;
    }

    auto owned = std::make_unique<Window>();
    Window& window = *owned;
    window.handle = HandleFromValue<HWND>(system->NewHandleValue());
    window.windowClass = windowClass;
    window.proc = windowClass->proc;
    window.style = style & ~WS_VISIBLE;  // made visible by the show at the end
    window.exStyle = exStyle;
    if (mdiChild) window.exStyle |= WS_EX_WINDOWEDGE;
    window.instance = instance;
    window.extra.assign(static_cast<size_t>(std::max(0, windowClass->windowExtra)), 0);
    window.icon = windowClass->icon;
    if (style & WS_CHILD) {
        window.parent = parent;
        window.id = childId;
    } else {
        window.owner = parent ? TopLevelOf(parentWindow)->handle : nullptr;
        if (!menu && !windowClass->menuName.empty()) {
            const std::string& name = windowClass->menuName;
            menu = name[0] == '#'
                       ? LoadMenuA(windowClass->instance,
                                   MAKEINTRESOURCEA(static_cast<WORD>(std::stoi(name.substr(1)))))
                       : LoadMenuA(windowClass->instance, name.c_str());
        }
        window.menu = menu;
        if (Menu* attached = LookUpMenu(menu)) attached->window = window.handle;
    }
    window.rect = {create.x, create.y, create.x + std::max(0, create.cx),
                   create.y + std::max(0, create.cy)};
    window.restoreRect = window.rect;
    HWND handle = window.handle;
    system->windows[ValueOfHandle(handle)] = std::move(owned);
    auto& siblings = SiblingsOf(window);
    siblings.insert(siblings.begin(), handle);  // new windows start at the top
    FitSurface(window);

    // The creation messages. Each send may destroy the window, so it is
    // looked up again after every one.
    auto alive = [&]() { return LookUpWindow(handle) != nullptr; };
    if ((style & WS_THICKFRAME) || !(style & (WS_CHILD | WS_POPUP))) {
        MINMAXINFO limits = QueryMinMaxInfo(handle);
        if (!alive()) return nullptr;
        Window* w = LookUpWindow(handle);
        int cx = std::clamp<int>(RectWidth(w->rect), limits.ptMinTrackSize.x,
                                 std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
        int cy = std::clamp<int>(RectHeight(w->rect), limits.ptMinTrackSize.y,
                                 std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
        if (!(style & WS_CHILD) || mdiChild) {
            w->rect.right = w->rect.left + cx;
            w->rect.bottom = w->rect.top + cy;
            create.cx = cx;
            create.cy = cy;
            FitSurface(*w);
        }
    }
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        if (alive()) FreeWindow(handle);
        return nullptr;
    }
    if (!alive()) return nullptr;
    RECT calc = LookUpWindow(handle)->rect;
    SendMessageA(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    if (!alive()) return nullptr;
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (alive()) DestroyWindow(handle);
        return nullptr;
    }
    if (!alive()) return nullptr;
    LookUpWindow(handle)->created = true;
    NotifyDisplay(handle, kWindowCreated);
    {
        Window* w = LookUpWindow(handle);
        RECT client = ClientRectInParent(*w);
        SendMessageA(handle, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(RectWidth(client)),
                                static_cast<WORD>(RectHeight(client))));
        if (!alive()) return nullptr;
        SendMessageA(handle, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
        if (!alive()) return nullptr;
    }
    if ((style & WS_CHILD) && parent)
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(childId)),
                     reinterpret_cast<LPARAM>(handle));
    if (!alive()) return nullptr;
    if (style & WS_VISIBLE) {
        ShowWindow(handle, (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
        if (!alive()) return nullptr;
        // Showing does not activate a child; an MDI child is activated in
        // its client, shown or not (its show request may have been refused).
        if (mdiChild) SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    } else if (mdiChild) {
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return alive() ? handle : nullptr;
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
    if (window->destroying) return TRUE;
    window->destroying = true;

    // Owned top-level windows go first.
    std::vector<HWND> owned;
    for (HWND top : system->topLevels)
        if (Window* candidate = LookUpWindow(top); candidate && candidate->owner == handle)
            owned.push_back(top);
    for (HWND top : owned) DestroyWindow(top);

    window = LookUpWindow(handle);
    if (!window) return TRUE;
    if (window->style & WS_VISIBLE) {
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        window = LookUpWindow(handle);
        if (!window) return TRUE;
    }
    if (!(window->style & WS_CHILD)) ActivateNextAfter(handle);
    window = LookUpWindow(handle);
    if (!window) return TRUE;
    if ((window->style & WS_CHILD) && window->parent) {
        HWND parent = window->parent;
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(window->id)),
                     reinterpret_cast<LPARAM>(handle));
    }
    // The focus leaves a window that is going (and its children).
    if (system->focus && (system->focus == handle || IsChild(handle, system->focus)))
        system->focus = nullptr;
    NotifyDisplay(handle, kWindowDestroyed);
    SendDestroyMessages(handle);
    FreeWindow(handle);
    return TRUE;
}
