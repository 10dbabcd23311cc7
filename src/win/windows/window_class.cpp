// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

#include <cstring>

namespace {

// Keeps the list of window classes: registers, removes and describes them. Each registration ends
// in AddClass, which refuses incomplete and duplicate entries; RegisterClassA first widens its
// description to the extended form, and RegisterBuiltInClass marks the layer's own classes. Names
// are compared without regard to case, and an atom in place of a name is refused. Windows keep a
// plain pointer to their class, so UnregisterClassA must not free one that a window still uses.
std::string MenuNameText(LPCSTR name) {
    if (!name) return {};
    // A numeric resource id is kept as text, 101 as "#101", and AddWindow turns it back into a
    // number to load the menu.
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    return name;
}

ATOM AddClass(std::unique_ptr<WindowClass> windowClass) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !windowClass->proc || windowClass->name.empty()) return 0;
    std::string wanted = UpperCased(windowClass->name);
    for (const auto& existing : system->classes)
        if (existing->builtIn == windowClass->builtIn && UpperCased(existing->name) == wanted &&
            existing->instance == windowClass->instance)
            return 0;
    system->classes.push_back(std::move(windowClass));
    // The count already includes the new class, so the first one gets 0xC001 and success is never
    // 0.
    return static_cast<ATOM>(0xC000 + system->classes.size());
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* description) {
    if (!description || description->cbSize != sizeof(WNDCLASSEXA) || !description->lpszClassName ||
        IS_INTRESOURCE(description->lpszClassName))
        return 0;
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = description->lpszClassName;
    windowClass->style = description->style;
    windowClass->proc = description->lpfnWndProc;
    windowClass->classExtra = description->cbClsExtra;
    windowClass->windowExtra = description->cbWndExtra;
    windowClass->instance = description->hInstance;
    windowClass->icon = description->hIcon;
    windowClass->smallIcon = description->hIconSm;
    windowClass->cursor = description->hCursor;
    windowClass->background = description->hbrBackground;
    windowClass->menuName = MenuNameText(description->lpszMenuName);
    // This sizes the extra storage that AddWindow sets up for each window, so negative and very
    // large values are refused here.
    if (windowClass->windowExtra < 0 || windowClass->windowExtra > 40000) return 0;
    return AddClass(std::move(windowClass));
}

ATOM RegisterClassA(const WNDCLASSA* description) {
    if (!description) return 0;
    WNDCLASSEXA extended;
    extended.style = description->style;
    extended.lpfnWndProc = description->lpfnWndProc;
    extended.cbClsExtra = description->cbClsExtra;
    extended.cbWndExtra = description->cbWndExtra;
    extended.hInstance = description->hInstance;
    extended.hIcon = description->hIcon;
    extended.hCursor = description->hCursor;
    extended.hbrBackground = description->hbrBackground;
    extended.lpszMenuName = description->lpszMenuName;
    extended.lpszClassName = description->lpszClassName;
    // The checks are left to the extended form, so both ways of registering follow the same rules.
    return RegisterClassExA(&extended);
}

// The layer's own classes go through here (builtin_classes.cpp).
ATOM RegisterBuiltInClass(const char* name, WNDPROC proc, UINT style, int windowExtra,
                          HBRUSH background, LPCSTR cursor);
ATOM RegisterBuiltInClass(const char* name, WNDPROC proc, UINT style, int windowExtra,
                          HBRUSH background, LPCSTR cursor) {
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = name;
    windowClass->proc = proc;
    windowClass->style = style | CS_GLOBALCLASS;
    windowClass->windowExtra = windowExtra;
    windowClass->background = background;
    windowClass->builtIn = true;
    ATOM atom = AddClass(std::move(windowClass));
    // The class has been moved into the list by now, and AddClass appends, so it is reached as the
    // last entry. The cursor is loaded only once registration has succeeded.
    if (atom && cursor)
        CurrentWindowSystem()->classes.back()->cursor = LoadCursorA(nullptr, cursor);
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !className || IS_INTRESOURCE(className)) return FALSE;
    std::string wanted = UpperCased(className);
    for (auto it = system->classes.begin(); it != system->classes.end(); ++it) {
        // Built-in classes can't be removed, and the instance must be the one that registered the
        // class.
        if ((*it)->builtIn || UpperCased((*it)->name) != wanted || (*it)->instance != instance)
            continue;
        for (const auto& [value, window] : system->windows)
            if (window->windowClass == it->get()) return FALSE;  // still in use
        system->classes.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* description) {
    if (!className || !description || IS_INTRESOURCE(className)) return FALSE;
    // The lookup goes by name alone; the instance isn't considered.
    const WindowClass* windowClass = FindWindowClass(className);
    if (!windowClass) return FALSE;
    description->style = windowClass->style;
    description->lpfnWndProc = windowClass->proc;
    description->cbClsExtra = windowClass->classExtra;
    description->cbWndExtra = windowClass->windowExtra;
    description->hInstance = windowClass->instance;
    description->hIcon = windowClass->icon;
    description->hIconSm = windowClass->smallIcon;
    description->hCursor = windowClass->cursor;
    description->hbrBackground = windowClass->background;
    description->lpszMenuName = nullptr;
    // Points into the class's own string, so it is valid only as long as the class stays
    // registered.
    description->lpszClassName = windowClass->name.c_str();
    return TRUE;
}

int GetClassNameA(HWND handle, LPSTR name, int size) {
    Window* window = LookUpWindow(handle);
    if (!window || !window->windowClass || !name || size <= 0) return 0;
    const std::string& text = window->windowClass->name;
    // Leaves room for the terminator: "Button" in a buffer of 4 becomes "But", and the result is
    // 3.
    int count = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(name, text.data(), static_cast<size_t>(count));
    name[count] = '\0';
    return count;
}
