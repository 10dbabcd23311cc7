// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/windows/window_system.h"

#include <chrono>

#include "win/desktop.h"
#include "win/menu_api.h"
#include "win/window_api.h"
#include "win/windows/builtin_classes.h"

namespace {

// The one live state, set and cleared by DesktopScope. While it is null the lookups answer null
// and CurrentTicks falls back to the steady clock, so these can be called outside a scope.
WindowSystem* liveSystem = nullptr;

DWORD SteadyTicks() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days. Unsigned
    // subtraction still gives the right span across the wrap: 0x10 - 0xFFFFFFF0 is 0x20, or 32 ms.
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

WindowSystem::WindowSystem(Display& shownOn, Prompter& askedBy)
    : display(shownOn), prompter(askedBy), ticks(SteadyTicks) {
    desktopRect = display.DesktopArea();
}

WindowSystem::~WindowSystem() = default;

WindowSystem* CurrentWindowSystem() { return liveSystem; }

Prompter* CurrentPrompter() { return liveSystem ? &liveSystem->prompter : nullptr; }

// Scopes must not overlap, because the constructor overwrites liveSystem and the destructor resets
// it to null. The display and the prompter are kept by reference and must outlive the scope.
DesktopScope::DesktopScope(Display& display, Prompter& prompter) {
    liveSystem = new WindowSystem(display, prompter);
    auto desktop = std::make_unique<Window>();
    // The counter starts at 0x10000, so that is the desktop's handle, and the small values
    // BrushColor reads as system colours never name an object.
    desktop->handle = HandleFromValue<HWND>(liveSystem->NewHandleValue());
    desktop->rect = liveSystem->desktopRect;
    desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
    desktop->created = true;
    liveSystem->desktop = desktop->handle;
    // The desktop goes into the map but not into topLevels, so z-order walks and hit tests pass it
    // by, and it is freed with the map. The move takes place inside the assignment, after the key
    // has been read from desktop.
    liveSystem->windows[ValueOfHandle(desktop->handle)] = std::move(desktop);
    RegisterBuiltInClasses();
}

DesktopScope::~DesktopScope() {
    // Windows go in the order a person would close them: the topmost first.
    while (!liveSystem->topLevels.empty()) {
        // The front is read afresh on each pass, since message handlers may change the list while
        // a window is destroyed. The loop relies on a successful DestroyWindow taking the window
        // out of topLevels.
        HWND window = liveSystem->topLevels.front();
        if (!DestroyWindow(window)) {
            // A window that cannot be destroyed normally is dropped.
            liveSystem->topLevels.erase(liveSystem->topLevels.begin());
            liveSystem->windows.erase(ValueOfHandle(window));
        }
    }
    // Handles are collected first, so that entries leaving the map during DestroyMenu cannot upset
    // the iteration. Menus held by another menu are left out.
    std::vector<HMENU> menus;
    for (auto& [value, menu] : liveSystem->menus)
        if (!menu->parentMenu) menus.push_back(menu->handle);
    for (HMENU menu : menus) DestroyMenu(menu);
    // The state is deleted only after the windows and menus are gone, because lookups made during
    // their destruction go through liveSystem.
    delete liveSystem;
    liveSystem = nullptr;
}

void SetTickSource(std::function<DWORD()> ticks) {
    // An empty function brings back the steady clock, so `ticks` stays callable. Without a live
    // system the call has no effect, and each new scope starts on the steady clock again.
    if (WindowSystem* system = CurrentWindowSystem())
        system->ticks = ticks ? std::move(ticks) : std::function<DWORD()>(SteadyTicks);
}

DWORD CurrentTicks() {
    WindowSystem* system = CurrentWindowSystem();
    return system ? system->ticks() : SteadyTicks();
}

// The pointer is borrowed from the map and dies with the window. After sending a message, look the
// handle up again instead of keeping the pointer.
Window* LookUpWindow(HWND window) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !window) return nullptr;
    auto found = system->windows.find(ValueOfHandle(window));
    return found == system->windows.end() ? nullptr : found->second.get();
}

Menu* LookUpMenu(HMENU menu) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !menu) return nullptr;
    auto found = system->menus.find(ValueOfHandle(menu));
    return found == system->menus.end() ? nullptr : found->second.get();
}

Icon* LookUpIcon(HICON icon) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !icon) return nullptr;
    auto found = system->icons.find(ValueOfHandle(icon));
    return found == system->icons.end() ? nullptr : found->second.get();
}

DeviceContext* LookUpDeviceContext(HDC dc) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !dc) return nullptr;
    auto found = system->deviceContexts.find(ValueOfHandle(dc));
    return found == system->deviceContexts.end() ? nullptr : found->second.get();
}

Font* LookUpFont(HFONT font) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !font) return nullptr;
    auto found = system->fonts.find(ValueOfHandle(font));
    return found == system->fonts.end() ? nullptr : found->second.get();
}

std::string UpperCased(const std::string& text) {
    std::string upper = text;
    // Only ASCII letters change, whatever the locale: "Edit1" becomes "EDIT1", and bytes above
    // 0x7F stay as they are.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

const WindowClass* FindWindowClass(const std::string& name) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    std::string wanted = UpperCased(name);
    // The program's classes first, so a program may replace a class of ours.
    for (const auto& windowClass : system->classes)
        if (!windowClass->builtIn && UpperCased(windowClass->name) == wanted)
            return windowClass.get();
    // Reached only when no class of the program matches. The result points at an object held by
    // unique_ptr, so it stays valid when the vector grows, but not once the class is removed.
    for (const auto& windowClass : system->classes)
        if (windowClass->builtIn && UpperCased(windowClass->name) == wanted)
            return windowClass.get();
    return nullptr;
}

COLORREF SystemColor(int index) {
    switch (index) {
        case COLOR_SCROLLBAR:
            return RGB(212, 208, 200);
        case COLOR_BACKGROUND:
            return RGB(58, 110, 165);
        case COLOR_ACTIVECAPTION:
            return RGB(10, 36, 106);
        case COLOR_INACTIVECAPTION:
            return RGB(128, 128, 128);
        case COLOR_MENU:
            return RGB(212, 208, 200);
        case COLOR_WINDOW:
            return RGB(255, 255, 255);
        case COLOR_WINDOWFRAME:
            return RGB(0, 0, 0);
        case COLOR_MENUTEXT:
            return RGB(0, 0, 0);
        case COLOR_WINDOWTEXT:
            return RGB(0, 0, 0);
        case COLOR_CAPTIONTEXT:
            return RGB(255, 255, 255);
        case COLOR_APPWORKSPACE:
            return RGB(128, 128, 128);
        case COLOR_HIGHLIGHT:
            return RGB(10, 36, 106);
        case COLOR_BTNFACE:
            return RGB(212, 208, 200);
        case COLOR_BTNSHADOW:
            return RGB(128, 128, 128);
        case COLOR_GRAYTEXT:
            return RGB(128, 128, 128);
        case COLOR_BTNTEXT:
            return RGB(0, 0, 0);
        case COLOR_BTNHIGHLIGHT:
            return RGB(255, 255, 255);
        case COLOR_3DDKSHADOW:
            return RGB(64, 64, 64);
        case COLOR_3DLIGHT:
            return RGB(212, 208, 200);
        // An index without a case gives black instead of an error, so BrushColor still returns
        // true for it.
        default:
            return RGB(0, 0, 0);
    }
}

bool BrushColor(HBRUSH brush, COLORREF& color) {
    std::uintptr_t value = ValueOfHandle(brush);
    // A system colour travels as its index plus 1, which keeps index 0 apart from a null brush.
    // For example, COLOR_WINDOW + 1 is 6, which gives index 5 and white. A null brush falls
    // through to the map, finds nothing and leaves `color` untouched.
    if (value >= 1 && value <= 31) {
        color = SystemColor(static_cast<int>(value) - 1);
        return true;
    }
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return false;
    auto found = system->brushes.find(value);
    if (found == system->brushes.end()) return false;
    color = found->second->color;
    return true;
}

void NotifyDisplay(HWND window, unsigned what) {
    WindowSystem* system = CurrentWindowSystem();
    // Changes to the desktop itself are not reported.
    if (system && window && window != system->desktop) system->display.WindowChanged(window, what);
}
