// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "win/menu_api.h"
#include "win/message_api.h"
#include "win/resource_registry.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Accelerator tables and their translation into commands.

namespace {

// Resolves the handle afresh on each call, so a destroyed table, a null handle or a missing window
// system all give null. The map owns the tables; the pointer returned is only borrowed and dies
// when DestroyAcceleratorTable erases the entry.
AcceleratorTable* LookUpTable(HACCEL handle) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !handle) return nullptr;
    auto found = system->accelerators.find(ValueOfHandle(handle));
    return found == system->accelerators.end() ? nullptr : found->second.get();
}

// A virtual-key entry needs Ctrl, Alt and Shift exactly as flagged, so an entry for Ctrl+S stays
// silent on Ctrl+Shift+S.
bool Matches(const ACCEL& entry, const MSG& message) {
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool alt = GetKeyState(VK_MENU) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    if (entry.fVirt & FVIRTKEY) {
        if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
        if (entry.key != static_cast<WORD>(message.wParam)) return false;
        return control == ((entry.fVirt & FCONTROL) != 0) && alt == ((entry.fVirt & FALT) != 0) &&
               shift == ((entry.fVirt & FSHIFT) != 0);
    }
    // A character entry matches the character message.
    if (message.message != WM_CHAR && message.message != WM_SYSCHAR) return false;
    // Ctrl and Shift are already worked into the character (TranslateMessage turns Ctrl+A into 1),
    // so only Alt is compared, and 'a' does not match 'A'.
    if (entry.key != static_cast<WORD>(message.wParam & 0xFF)) return false;
    return alt == ((entry.fVirt & FALT) != 0);
}

// Whether `command` is an item of `menu` (its popups included); `popup`
// receives the popup holding it and `position` that popup's place.
bool FindCommand(HMENU menu, UINT command, HMENU& popup, int& position) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub) {
            if (GetMenuItemID(menu, i) == command) return true;
            continue;
        }
        // A state of -1 means the command is not under this popup. A command sitting directly in
        // `menu` returns above and leaves both outputs as the caller set them.
        if (GetMenuState(sub, command, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
            popup = sub;
            position = i;
            return true;
        }
    }
    return false;
}

}  // namespace

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !entries || count <= 0) return nullptr;
    auto table = std::make_unique<AcceleratorTable>();
    // The entries are copied, so the caller may free its array afterwards.
    table->entries.assign(entries, entries + count);
    auto value = system->NewHandleValue();
    system->accelerators[value] = std::move(table);
    return HandleFromValue<HACCEL>(value);
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* module = FindResourceModule(instance);
    if (!module || !name) return nullptr;
    auto found = module->accelerators.find(ResourceName::FromArgument(name));
    // An empty resource counts as missing. Each successful load makes a new table with its own
    // handle, to be destroyed separately.
    if (found == module->accelerators.end() || found->second.entries.empty()) return nullptr;
    return CreateAcceleratorTableA(found->second.entries.data(),
                                   static_cast<int>(found->second.entries.size()));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    WindowSystem* system = CurrentWindowSystem();
    // erase gives the number removed, so destroying the same table twice answers FALSE the second
    // time.
    return system && system->accelerators.erase(ValueOfHandle(table)) ? TRUE : FALSE;
}

int CopyAcceleratorTableA(HACCEL handle, ACCEL* entries, int count) {
    AcceleratorTable* table = LookUpTable(handle);
    if (!table) return 0;
    // A null destination asks for the size of the table, and `count` is ignored.
    if (!entries) return static_cast<int>(table->entries.size());
    int copied = std::min<int>(count, static_cast<int>(table->entries.size()));
    std::copy_n(table->entries.begin(), copied, entries);
    return copied;
}

int TranslateAcceleratorA(HWND window, HACCEL handle, MSG* message) {
    AcceleratorTable* table = LookUpTable(handle);
    if (!table || !message || !LookUpWindow(window)) return 0;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN &&
        message->message != WM_CHAR && message->message != WM_SYSCHAR)
        return 0;
    // The first matching entry wins. Each path after a match returns and `command` is a copy, so a
    // handler that destroys the table does not disturb the loop.
    for (const ACCEL& entry : table->entries) {
        if (!Matches(entry, *message)) continue;
        UINT command = entry.cmd;
        // Returning 1 without sending a command still reports the key as handled.
        if (!IsWindowEnabled(window)) return 1;
        HMENU menu = GetMenu(window);
        HMENU popup = nullptr;
        int position = 0;
        if (menu && FindCommand(menu, command, popup, position)) {
            // The program brings its items up to date before the state is read.
            SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            if (popup)
                SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                             MAKELPARAM(static_cast<WORD>(position), FALSE));
            // The menu is fetched again because the handlers above may have replaced it. -1 is
            // ruled out first, as its set bits would read as grayed.
            UINT state = GetMenuState(GetMenu(window), command, MF_BYCOMMAND);
            if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED))) return 1;
            if (IsIconic(window)) return 1;
        }
        // The 1 in the high word marks the command as coming from an accelerator.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 1), 0);
        return 1;
    }
    return 0;
}
