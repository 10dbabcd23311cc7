#include "shell/menu_states.h"

#include "shell/command_numbers.h"
#include "shell/window_lookups.h"
#include "win/win32.h"

namespace {

void SetItemEnabled(HMENU menu, UINT command, bool enabled) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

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

LRESULT AdjustMenus(HWND window, HMENU menu, int /*modifiers*/) {
    WindowRecordHandle record = WindowRecordOf(window);

    // The edit items stay grayed: nothing here reads a controller's edit
    // state, and an edit command without it would do nothing.
    for (UINT command : {kUndoCommand, kCutCommand, kCopyCommand, kPasteCommand, kClearCommand,
                         kSelectAllCommand, kSelectNoneCommand}) {
        SetItemEnabled(menu, command, false);
    }

    if (window != nullptr) {
        SetItemEnabled(menu, kCloseCommand, true);
        SetItemEnabled(menu, kSaveAsCommand, record != nullptr);
        SetItemEnabled(menu, kSaveCommand, record != nullptr && RecordPointer(record)->isDirty);
    } else {
        SetItemEnabled(menu, kSaveCommand, false);
        SetItemEnabled(menu, kSaveAsCommand, false);
        SetItemEnabled(menu, kCloseCommand, false);
    }

    const bool hasMovie = record != nullptr && RecordPointer(record)->movie != nullptr;
    SetItemEnabled(menu, kExportToWindowFileCommand, hasMovie);
    SetItemEnabled(menu, kHintMovieCommand, hasMovie);
    return 0;
}
