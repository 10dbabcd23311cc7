// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "win/resource_registry.h"
#include "win/system_api.h"
#include "win/windows/window_internal.h"

// Keyboard state, cursors, icons, metrics, the beep, strings and the
// module handle.

namespace {

// Serves Win32-style calls from the state held in the current WindowSystem, and strings and icon
// pictures from registered resource modules. The key queries merge left and right modifier keys
// before shaping the result. The cursor and icon loaders register a new object under a fresh
// handle value and remember that handle, so a repeated load gets the same one. Cursor changes and
// beeps are passed on to the display.
BYTE CombinedKey(const std::array<BYTE, 256>& state, int key) {
    auto either = [&](int left, int right) {
        // The sides contribute only their pressed bit 0x80; the toggle bit 0x01 comes from the
        // general key alone. A left shift of 0x81 over a general 0x00 gives 0x80.
        return static_cast<BYTE>(state[static_cast<size_t>(key)] | (state[left] & 0x80) |
                                 (state[right] & 0x80));
    };
    if (key == VK_SHIFT) return either(VK_LSHIFT, VK_RSHIFT);
    if (key == VK_CONTROL) return either(VK_LCONTROL, VK_RCONTROL);
    if (key == VK_MENU) return either(VK_LMENU, VK_RMENU);
    return state[static_cast<size_t>(key)];
}

// The pressed bit moves to the sign bit, so a pressed key reads as negative; 0x81 becomes 0x8001.
SHORT StateValue(BYTE state) {
    SHORT value = 0;
    if (state & 0x80) value = static_cast<SHORT>(0x8000);
    if (state & 0x01) value = static_cast<SHORT>(value | 1);
    return value;
}

// A simple picture for the standard icons (no module of ours carries them).
QImage StandardIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 220, 0));
    painter.setPen(Qt::black);
    painter.drawEllipse(1, 1, size - 3, size - 3);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "!");
    return image;
}

}  // namespace

SHORT GetKeyState(int key) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || key < 0 || key > 255) return 0;
    return StateValue(CombinedKey(system->keyState, key));
}

SHORT GetAsyncKeyState(int key) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || key < 0 || key > 255) return 0;
    // Reads liveKeyState where GetKeyState reads keyState, and masks off the toggle bit, so the
    // answer is either 0x8000 or 0.
    return static_cast<SHORT>(StateValue(CombinedKey(system->liveKeyState, key)) & 0x8000);
}

BOOL GetKeyboardState(BYTE* state) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !state) return FALSE;
    // A raw copy without the merging of CombinedKey. The caller's array must hold 256 bytes.
    std::memcpy(state, system->keyState.data(), 256);
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    WindowSystem* system = CurrentWindowSystem();
    // Only standard cursors are served: no instance, and a name that is really a number carried in
    // the pointer.
    if (!system || instance || !name || !IS_INTRESOURCE(name)) return nullptr;
    WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    if (id < 32512 || id > 32651) return nullptr;
    auto found = system->standardCursors.find(id);
    if (found != system->standardCursors.end()) return found->second;
    auto value = system->NewHandleValue();
    // The map owns the cursor; the handle given out is just its key.
    system->cursors[value] = std::make_unique<Cursor>(Cursor{id});
    HCURSOR cursor = HandleFromValue<HCURSOR>(value);
    system->standardCursors[id] = cursor;
    return cursor;
}

HCURSOR SetCursor(HCURSOR cursor) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    HCURSOR old = system->cursor;
    // The display hears only of real changes, so setting the same cursor repeatedly costs nothing.
    // A null cursor is stored like any other.
    if (cursor != old) {
        system->cursor = cursor;
        system->display.CursorChanged(cursor);
    }
    return old;
}

HCURSOR GetCursor() {
    WindowSystem* system = CurrentWindowSystem();
    return system ? system->cursor : nullptr;
}

BOOL GetCursorPos(POINT* point) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !point) return FALSE;
    *point = system->cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return FALSE;
    // Only the position that GetCursorPos reports changes; the display is not told.
    system->cursorPos = {x, y};
    return TRUE;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !name) return nullptr;
    ResourceName resource = ResourceName::FromArgument(name);
    // Numbers become "#32512" and texts are upper-cased, so "Main" and "MAIN" share one entry. The
    // instance is the other half of the key, which keeps equal names in different modules apart.
    std::string key =
        resource.text.empty() ? "#" + std::to_string(resource.id) : UpperCased(resource.text);
    auto cacheKey = std::make_pair(reinterpret_cast<std::uintptr_t>(instance), key);
    auto cached = system->loadedIcons.find(cacheKey);
    // A remembered handle counts only while its icon still exists. Otherwise the icon is built
    // again and the entry overwritten below.
    if (cached != system->loadedIcons.end() && LookUpIcon(cached->second)) return cached->second;

    auto icon = std::make_unique<Icon>();
    if (!instance) {
        // Every standard icon in this range gets the same drawn picture.
        if (resource.id < 32512 || resource.id > 32518) return nullptr;
        icon->large = StandardIconImage(32);
        icon->small = StandardIconImage(16);
    } else {
        const ResourceModule* module = FindResourceModule(instance);
        if (!module) return nullptr;
        auto found = module->icons.find(resource);
        if (found == module->icons.end() || !found->second.large) return nullptr;
        icon->large = QImage(found->second.large).convertToFormat(QImage::Format_ARGB32);
        // A picture that cannot be decoded fails here, before anything is registered or
        // remembered.
        if (icon->large.isNull()) return nullptr;
        // A module without a small picture gets its large one scaled to 16 by 16.
        icon->small =
            found->second.small
                ? QImage(found->second.small).convertToFormat(QImage::Format_ARGB32)
                : icon->large.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A handle value is taken only once no failure can follow, so failed loads leave no entries
    // behind.
    auto value = system->NewHandleValue();
    system->icons[value] = std::move(icon);
    HICON handle = HandleFromValue<HICON>(value);
    system->loadedIcons[cacheKey] = handle;
    return handle;
}

int GetSystemMetrics(int index) {
    WindowSystem* system = CurrentWindowSystem();
    // Without a window system the metrics still answer, as for a 1024 by 768 desktop.
    RECT desktop = system ? system->desktopRect : RECT{0, 0, 1024, 768};
    switch (index) {
        case SM_CXSCREEN:
            return desktop.right - desktop.left;
        case SM_CYSCREEN:
            return desktop.bottom - desktop.top;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYMENU:
            return 19;
        case SM_CYSMCAPTION:
            return 15;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXMIN:
        case SM_CXMINTRACK:
            return 112;
        case SM_CYMIN:
        case SM_CYMINTRACK:
            return 27;
        case SM_CXMINIMIZED:
            return 160;
        case SM_CYMINIMIZED:
            return 27;
        case SM_CXMAXTRACK:
            // For a desktop 1024 wide this gives 1036, and SM_CXMAXIMIZED below gives 1032.
            return desktop.right - desktop.left + 12;
        case SM_CYMAXTRACK:
            return desktop.bottom - desktop.top + 12;
        case SM_CXMAXIMIZED:
            return desktop.right - desktop.left + 8;
        case SM_CYMAXIMIZED:
            return desktop.bottom - desktop.top + 8;
        default:
            return 0;
    }
}

BOOL MessageBeep(UINT kind) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return FALSE;
    system->display.Beep(kind);
    return TRUE;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied first, so an unknown module or string leaves a valid empty text behind the 0.
    buffer[0] = '\0';
    const ResourceModule* module = FindResourceModule(instance);
    if (!module) return 0;
    auto found = module->strings.find(id);
    if (found == module->strings.end()) return 0;
    // One byte is kept for the ending zero: "Movie" with size 4 gives "Mov" and returns 3.
    int count = std::min<int>(static_cast<int>(found->second.size()), size - 1);
    std::memcpy(buffer, found->second.data(), static_cast<size_t>(count));
    buffer[count] = '\0';
    return count;
}

HMODULE GetModuleHandleA(LPCSTR name) {
    // One fixed value stands for the program's own image.
    static constexpr std::uintptr_t kProgramModule = 0x400000;
    // Any name, even the program's own, answers null. GetModuleFileNameA compares its module
    // argument with this fixed value.
    return name ? nullptr : reinterpret_cast<HMODULE>(kProgramModule);
}
