// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "win/input.h"
#include "win/menu_api.h"
#include "win/message_api.h"
#include "win/resource_registry.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Menus: menu bars, popups and items, their states, and the menu bar's
// opening and choosing as a display reports them.

namespace {

// Keeps menus as records in the window system's table, reached by handle, and lets callers build,
// search, change and attach them. An edit finds its item with FindItem, changes the list of the
// menu that holds it, and calls NotifyMenuChanged, which climbs the parent links to the top menu
// and tells the display of its window. A popup is linked both ways, by the item that opens it and
// by its own `parentMenu`, and edits have to keep the two in step. Item pointers point into a
// menu's list, so they last only until that list changes. Opening a menu sends the init messages;
// choosing an item posts its command.
HMENU NewMenu(bool popup) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    auto menu = std::make_unique<Menu>();
    menu->handle = HandleFromValue<HMENU>(system->NewHandleValue());
    menu->isPopup = popup;
    // Copied out because `menu` is empty once the table has taken ownership.
    HMENU handle = menu->handle;
    system->menus[ValueOfHandle(handle)] = std::move(menu);
    return handle;
}

// The item `item` names, by command (searching popups) or by position;
// `owner` receives the menu that holds it.
MenuItem* FindItem(HMENU handle, UINT item, UINT flags, Menu** owner = nullptr) {
    Menu* menu = LookUpMenu(handle);
    if (!menu) return nullptr;
    // A position counts within this menu alone; popups are not entered.
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return nullptr;
        if (owner) *owner = menu;
        return &menu->items[item];
    }
    // This menu's own items come before those of its popups, so when an id occurs twice the one at
    // the outer level is found. Popups and separators are never matched by id.
    for (MenuItem& entry : menu->items) {
        if (!(entry.flags & MF_POPUP) && !(entry.flags & MF_SEPARATOR) && entry.id == item) {
            if (owner) *owner = menu;
            return &entry;
        }
    }
    for (MenuItem& entry : menu->items)
        if (entry.popup)
            if (MenuItem* found = FindItem(entry.popup, item, flags, owner)) return found;
    return nullptr;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    MenuItem item;
    // Flags outside this set are dropped, among them MF_BYPOSITION, which says how to find an item
    // and not what it is.
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                          MF_MENUBREAK | MF_MENUBARBREAK | MF_DEFAULT | MF_BITMAP | MF_HELP);
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    // For a bitmap or owner-drawn item the argument need not be a string, so it is not read as
    // one. MF_OWNERDRAW is tested in `flags` because the item doesn't keep it.
    if (text && !(flags & MF_SEPARATOR) && !(flags & MF_BITMAP) && !(flags & MF_OWNERDRAW))
        item.text = text;
    return item;
}

bool Insert(HMENU handle, size_t position, const MenuItem& item) {
    Menu* menu = LookUpMenu(handle);
    if (!menu) return false;
    if (item.popup) {
        Menu* popup = LookUpMenu(item.popup);
        // Refused before anything is changed. A menu placed in itself would be its own parent, and
        // the climb in NotifyMenuChanged would not end.
        if (!popup || popup == menu) return false;
        popup->parentMenu = handle;
        popup->isPopup = true;
    }
    // A position past the end appends: 99 in a menu of three items becomes 3.
    position = std::min(position, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(position), item);
    NotifyMenuChanged(handle);
    return true;
}

HMENU BuildMenu(const std::vector<MenuItemTemplate>& items, bool popup) {
    HMENU menu = NewMenu(popup);
    for (const MenuItemTemplate& entry : items) {
        if (entry.flags & MF_POPUP) {
            // The popup is built complete before it is appended, since Insert takes only a popup
            // that already exists.
            HMENU sub = BuildMenu(entry.items, true);
            AppendMenuA(menu, MF_POPUP | (entry.flags & ~MF_POPUP), reinterpret_cast<UINT_PTR>(sub),
                        entry.text.c_str());
        } else {
            AppendMenuA(menu, entry.flags, entry.id, entry.text.c_str());
        }
    }
    return menu;
}

}  // namespace

// Only the topmost menu knows its window, so a change deep in a popup climbs to it. A menu
// attached to no window tells nobody, which lets one be built up without notices.
void NotifyMenuChanged(HMENU handle) {
    Menu* menu = LookUpMenu(handle);
    while (menu && menu->parentMenu) menu = LookUpMenu(menu->parentMenu);
    if (menu && menu->window && LookUpWindow(menu->window))
        NotifyDisplay(menu->window, kWindowMenu);
}

// Erases the menu's popups, then the menu itself. It leaves the parent's item and the window's
// fields as they are; DestroyMenu clears those before it calls this.
void DestroyMenuTree(HMENU handle) {
    WindowSystem* system = CurrentWindowSystem();
    Menu* menu = LookUpMenu(handle);
    if (!system || !menu) return;
    // The handles are gathered first, so the recursion doesn't depend on the list of a menu being
    // taken down.
    std::vector<HMENU> popups;
    for (const MenuItem& item : menu->items)
        if (item.popup) popups.push_back(item.popup);
    for (HMENU popup : popups) DestroyMenuTree(popup);
    system->menus.erase(ValueOfHandle(handle));
}

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU handle) {
    Menu* menu = LookUpMenu(handle);
    if (!menu) return FALSE;
    // A popup destroyed directly takes its item out of the parent, which would otherwise keep a
    // handle to a menu that is gone.
    if (Menu* parent = LookUpMenu(menu->parentMenu))
        std::erase_if(parent->items, [&](const MenuItem& item) { return item.popup == handle; });
    if (Window* window = LookUpWindow(menu->window)) {
        if (window->menu == handle) window->menu = nullptr;
        if (window->systemMenu == handle) window->systemMenu = nullptr;
    }
    DestroyMenuTree(handle);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return LookUpMenu(menu) ? TRUE : FALSE; }

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    const MenuTemplate* description = FindMenuTemplate(instance, name);
    if (!description || !CurrentWindowSystem()) return nullptr;
    return BuildMenu(description->items, false);
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Menu* found = LookUpMenu(menu);
    if (!found) return FALSE;
    return Insert(menu, found->items.size(), MakeItem(flags, idOrPopup, text)) ? TRUE : FALSE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Menu* found = LookUpMenu(menu);
    if (!found) return FALSE;
    size_t at = found->items.size();
    if (flags & MF_BYPOSITION) {
        // Position -1 keeps the default set above, the end of the menu.
        if (position != static_cast<UINT>(-1)) at = position;
    } else {
        Menu* holder = nullptr;
        MenuItem* item = FindItem(menu, position, MF_BYCOMMAND, &holder);
        if (!item) return FALSE;
        at = static_cast<size_t>(item - holder->items.data());
        // The item named by command may sit in a popup; the new one goes before it in that same
        // popup, not in the menu passed in.
        menu = holder->handle;
    }
    return Insert(menu, at, MakeItem(flags & ~MF_BYPOSITION, idOrPopup, text)) ? TRUE : FALSE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Menu* holder = nullptr;
    MenuItem* item = FindItem(menu, position, flags, &holder);
    if (!item) return FALSE;
    MenuItem replacement = MakeItem(flags & ~MF_BYPOSITION, idOrPopup, text);
    // The old popup goes with the item it hung from, unless the replacement names the same popup
    // again. Only table records are erased here, so `item` still points into its holder's list.
    if (item->popup && item->popup != replacement.popup) DestroyMenuTree(item->popup);
    if (replacement.popup)
        if (Menu* popup = LookUpMenu(replacement.popup)) popup->parentMenu = holder->handle;
    *item = replacement;
    NotifyMenuChanged(holder->handle);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    Menu* holder = nullptr;
    MenuItem* item = FindItem(menu, position, flags, &holder);
    if (!item) return FALSE;
    // Unlike DeleteMenu, the popup lives on and is the caller's to destroy. Without its parent
    // link, later changes to it no longer reach the old menu bar.
    if (Menu* popup = LookUpMenu(item->popup)) popup->parentMenu = nullptr;
    holder->items.erase(holder->items.begin() + (item - holder->items.data()));
    NotifyMenuChanged(holder->handle);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Menu* holder = nullptr;
    MenuItem* item = FindItem(menu, position, flags, &holder);
    if (!item) return FALSE;
    // Saved before the erase, after which `item` no longer points at this entry.
    HMENU popup = item->popup;
    holder->items.erase(holder->items.begin() + (item - holder->items.data()));
    if (popup) DestroyMenuTree(popup);
    NotifyMenuChanged(holder->handle);
    return TRUE;
}

int EnableMenuItem(HMENU menu, UINT position, UINT flags) {
    Menu* holder = nullptr;
    MenuItem* item = FindItem(menu, position, flags, &holder);
    if (!item) return -1;
    int old = static_cast<int>(item->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together, so flags with neither of them enable the item.
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    NotifyMenuChanged(holder->handle);
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT position, UINT flags) {
    Menu* holder = nullptr;
    MenuItem* item = FindItem(menu, position, flags, &holder);
    if (!item) return static_cast<DWORD>(-1);
    DWORD old = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    NotifyMenuChanged(holder->handle);
    return old;
}

UINT GetMenuState(HMENU menu, UINT position, UINT flags) {
    MenuItem* item = FindItem(menu, position, flags);
    if (!item) return static_cast<UINT>(-1);
    // Reached only with MF_BYPOSITION, as a search by command skips popups.
    if (item->popup) {
        Menu* popup = LookUpMenu(item->popup);
        UINT count = popup ? static_cast<UINT>(popup->items.size()) : 0;
        // The flags are cut to the low byte to leave room for the count: a grayed popup with three
        // items answers 0x311.
        return (count << 8) | (item->flags & 0xFF) | MF_POPUP;
    }
    return item->flags;
}

int GetMenuItemCount(HMENU handle) {
    Menu* menu = LookUpMenu(handle);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
    Menu* menu = LookUpMenu(handle);
    // A negative position is ruled out before the cast, which would make it a huge index.
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = menu->items[static_cast<size_t>(position)];
    return item.popup ? static_cast<UINT>(-1) : item.id;
}

HMENU GetSubMenu(HMENU handle, int position) {
    Menu* menu = LookUpMenu(handle);
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return nullptr;
    return menu->items[static_cast<size_t>(position)].popup;
}

int GetMenuStringA(HMENU menu, UINT position, LPSTR text, int size, UINT flags) {
    MenuItem* item = FindItem(menu, position, flags);
    if (!item) {
        if (text && size > 0) text[0] = '\0';
        return 0;
    }
    // Without a buffer the answer is the full length, not counting the terminator.
    if (!text || size <= 0) return static_cast<int>(item->text.size());
    // One byte is kept for the terminator: "Close" into a buffer of 4 gives "Clo" and answers 3.
    int count = std::min<int>(static_cast<int>(item->text.size()), size - 1);
    std::memcpy(text, item->text.data(), static_cast<size_t>(count));
    text[count] = '\0';
    return count;
}

HMENU GetMenu(HWND handle) {
    Window* window = LookUpWindow(handle);
    if (!window || (window->style & WS_CHILD)) return nullptr;
    // The stored handle is checked first, so a menu whose record has been erased answers nullptr.
    return LookUpMenu(window->menu) ? window->menu : nullptr;
}

BOOL SetMenu(HWND handle, HMENU menu) {
    Window* window = LookUpWindow(handle);
    if (!window || (window->style & WS_CHILD)) return FALSE;
    if (menu && !LookUpMenu(menu)) return FALSE;
    // The old menu is detached, not destroyed. This comes before the new link is made, so setting
    // the same menu again still leaves it attached.
    if (Menu* old = LookUpMenu(window->menu)) old->window = nullptr;
    window->menu = menu;
    if (Menu* attached = LookUpMenu(menu)) attached->window = handle;
    // The menu bar takes its room from the client area.
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    NotifyDisplay(handle, kWindowMenu);
    return TRUE;
}

BOOL DrawMenuBar(HWND handle) {
    if (!LookUpWindow(handle)) return FALSE;
    NotifyDisplay(handle, kWindowMenu);
    return TRUE;
}

HMENU GetSystemMenu(HWND handle, BOOL revert) {
    Window* window = LookUpWindow(handle);
    if (!window) return nullptr;
    if (revert && window->systemMenu) {
        // DestroyMenu also clears `window->systemMenu` through the menu's window link, which makes
        // the next block build a fresh one.
        DestroyMenu(window->systemMenu);
        window = LookUpWindow(handle);
    }
    if (!window->systemMenu) {
        HMENU menu = NewMenu(true);
        AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
        AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
        AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
        AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
        Menu* made = LookUpMenu(menu);
        made->isSystem = true;
        // Linked only after the items are in, so that appending them sends the display no notices.
        made->window = handle;
        window->systemMenu = menu;
    }
    // A revert answers nullptr although the new menu exists; a second call without `revert` gets
    // it.
    return revert ? nullptr : window->systemMenu;
}

void OpenMenuBar(HWND handle, int popupIndex) {
    HMENU menu = GetMenu(handle);
    if (!menu) return;
    SendMessageA(handle, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // A negative index opens the bar alone, with no popup to announce.
    if (popupIndex < 0) return;
    // Fetched again, since the WM_INITMENU handler may have set another menu.
    menu = GetMenu(handle);
    if (HMENU popup = GetSubMenu(menu, popupIndex))
        SendMessageA(handle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                     MAKELPARAM(static_cast<WORD>(popupIndex), FALSE));
}

void OpenSystemMenu(HWND handle) {
    HMENU menu = GetSystemMenu(handle, FALSE);
    if (!menu) return;
    SendMessageA(handle, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // The system menu is itself the popup, so both messages carry the same handle; TRUE in the
    // high word marks it as the window's system menu.
    SendMessageA(handle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
}

bool ChooseMenuItem(HWND handle, UINT commandId) {
    HMENU menu = GetMenu(handle);
    MenuItem* item = FindItem(menu, commandId, MF_BYCOMMAND);
    // The flags are read at the time of the choice, so an item grayed while the menu was being
    // opened is refused.
    if (!item || (item->flags & (MF_GRAYED | MF_DISABLED))) return false;
    // Posted, not sent: the command runs when the message loop gets to it, and true means only
    // that it was queued.
    return PostMessageA(handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(commandId), 0), 0) !=
           FALSE;
}
