// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/menu_states.h"

#include <cstdint>
#include <string>

#include "quicktime/controller/movie_controller.h"
#include "shell/command_numbers.h"
#include "shell/window_lookups.h"
#include "win/win32.h"

namespace {

// Brings the menu items into line with one window. AdjustMenus looks up the window's record and
// controller: with a controller, the edit items follow its flags and take its wording; without one
// they are all grayed. The file and movie items depend on the window, its record and its movie
// instead. KeyModifiers turns the held keys into the bits that the controller calls take.
void SetItemEnabled(HMENU menu, UINT command, bool enabled) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// The edit item's text as the controller words it for the modifiers (for
// Undo, what would be undone), with its mnemonic and key. Cut and Copy keep
// the menu's own texts.
void SetEditItemText(ComponentInstance controller, HMENU menu, int modifiers, UINT command) {
    // One length byte and up to 255 characters fit exactly. The buffer starts zeroed, so a call
    // that writes nothing leaves an empty string and not stray bytes.
    unsigned char counted[256] = {};
    (void)MCGetMenuString(controller, modifiers, static_cast<std::int16_t>(command & 0xFF),
                          counted);
    const char* prefix = nullptr;
    const char* key = nullptr;
    if (command == kUndoCommand) {
        prefix = "&";
        key = "\tCtrl+Z";
    } else if (command == kPasteCommand) {
        prefix = "";
        key = "\tCtrl+V";
    } else if (command == kClearCommand) {
        prefix = "&";
        key = "\tDel";
    } else {
        return;
    }
    // The first byte is the length and the text has no closing zero, hence the explicit count: 4
    // followed by "Undo" becomes "&Undo\tCtrl+Z".
    const std::string text =
        prefix + std::string(reinterpret_cast<const char*>(counted + 1), counted[0]) + key;
    // ModifyMenuA replaces the item's flags along with its text, so the gray state is read first
    // and passed back in. Without that, a grayed item would come back enabled.
    const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    // The menu has no such item, so there is nothing to reword.
    if (state == static_cast<UINT>(-1)) {
        return;
    }
    ModifyMenuA(menu, command, MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_DISABLED)),
                command, text.c_str());
}

void AdjustEditItems(ComponentInstance controller, HMENU menu, int modifiers) {
    std::int32_t flags = 0;
    (void)MCGetControllerInfo(controller, &flags);
    const bool editing = (flags & mcInfoEditingEnabled) != 0;
    SetItemEnabled(menu, kSelectAllCommand, editing);
    SetItemEnabled(menu, kSelectNoneCommand, editing);
    (void)MCSetUpEditMenu(controller, modifiers, nullptr);
    SetItemEnabled(menu, kUndoCommand, (flags & mcInfoUndoAvailable) != 0);
    SetItemEnabled(menu, kCutCommand, (flags & mcInfoCutAvailable) != 0);
    SetItemEnabled(menu, kCopyCommand, (flags & mcInfoCopyAvailable) != 0);
    SetItemEnabled(menu, kPasteCommand, (flags & mcInfoPasteAvailable) != 0);
    SetItemEnabled(menu, kClearCommand, (flags & mcInfoClearAvailable) != 0);
    // Runs after the items were enabled or grayed, because SetEditItemText carries over the state
    // it finds.
    for (UINT command : {kUndoCommand, kCutCommand, kCopyCommand, kPasteCommand, kClearCommand}) {
        SetEditItemText(controller, menu, modifiers, command);
    }
}

// The high bit means the key is down. The low bit is the toggle state, so a Caps Lock that is
// merely switched on does not count.
bool IsDown(const BYTE* keys, int virtualKey) { return (keys[virtualKey] & 0x80) != 0; }

}  // namespace

int KeyModifiers() {
    BYTE keys[256] = {};
    if (!GetKeyboardState(keys)) {
        return 0;
    }
    const bool control = IsDown(keys, VK_CONTROL);
    const bool alt = IsDown(keys, VK_MENU);
    int bits = 0;
    // Ctrl and Alt together have a bit of their own, not the sum of the two: Ctrl+Shift gives
    // 0x0300, Ctrl+Alt+Shift gives 0x0A00.
    if (control) {
        bits = alt ? 0x0800 : 0x0100;
    } else if (alt) {
        bits = 0x1000;
    }
    if (IsDown(keys, VK_SHIFT)) {
        bits += 0x0200;
    }
    if (IsDown(keys, VK_CAPITAL)) {
        bits += 0x0400;
    }
    return bits;
}

LRESULT AdjustMenus(HWND window, HMENU menu, int modifiers) {
    WindowRecordHandle record = WindowRecordOf(window);
    ComponentInstance controller = record != nullptr ? RecordPointer(record)->controller : nullptr;

    if (controller != nullptr) {
        AdjustEditItems(controller, menu, modifiers);
    } else {
        for (UINT command : {kUndoCommand, kCutCommand, kCopyCommand, kPasteCommand, kClearCommand,
                             kSelectAllCommand, kSelectNoneCommand}) {
            SetItemEnabled(menu, command, false);
        }
    }

    // Close needs only a window, Save As also a record, and Save a record marked changed.
    if (window != nullptr) {
        SetItemEnabled(menu, kCloseCommand, true);
        SetItemEnabled(menu, kSaveAsCommand, record != nullptr);
        SetItemEnabled(menu, kSaveCommand, record != nullptr && RecordPointer(record)->isDirty);
    } else {
        SetItemEnabled(menu, kSaveCommand, false);
        SetItemEnabled(menu, kSaveAsCommand, false);
        SetItemEnabled(menu, kCloseCommand, false);
    }

    // A still image has a record but no movie, so these two items stay gray for it.
    const bool hasMovie = record != nullptr && RecordPointer(record)->movie != nullptr;
    SetItemEnabled(menu, kExportToWindowFileCommand, hasMovie);
    SetItemEnabled(menu, kHintMovieCommand, hasMovie);
    return 0;
}
