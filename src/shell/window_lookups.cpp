// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_lookups.h"

#include "shell/shell_values.h"
#include "win/message_api.h"
#include "win/window_api.h"

// Finds the active window and the record, controller or port size behind a window. WindowRecordOf
// is the gate: it reads the user-data long and lets IsWindowRecord check it, and the controller
// and image lookups build on its answer.
HWND ActiveMovieWindow() {
    if (mdiClient == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDIGETACTIVE, 0, 0));
}

HWND NextWindow(HWND window) { return GetWindow(window, GW_HWNDNEXT); }

// Each test guards the next: the handle must be valid before its size is asked for, and the block
// large enough before the signature is read.
bool IsWindowRecord(WindowRecordHandle record) {
    // A smaller block (another class's data) is not read past its end.
    return record != nullptr && IsHandleValid(record) &&
           GetHandleSize(record) >= static_cast<Size>(sizeof(WindowRecord)) &&
           RecordPointer(record)->signature == kWindowRecordSignature;
}

WindowRecordHandle WindowRecordOf(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    // Only a candidate until checked: the long is 0 before WM_CREATE and again after the record is
    // disposed of.
    auto record = reinterpret_cast<WindowRecordHandle>(GetWindowLongPtrA(window, GWL_USERDATA));
    return IsWindowRecord(record) ? record : nullptr;
}

WindowRecordHandle ActiveWindowRecord() { return WindowRecordOf(ActiveMovieWindow()); }

ComponentInstance ControllerOfWindow(HWND window) {
    WindowRecordHandle record = WindowRecordOf(window);
    return record != nullptr ? RecordPointer(record)->controller : nullptr;
}

bool IsMovieWindow(HWND window) { return ControllerOfWindow(window) != nullptr; }

bool IsImageWindow(HWND window) {
    WindowRecordHandle record = WindowRecordOf(window);
    return record != nullptr && RecordPointer(record)->imageImporter != nullptr;
}

int WindowWidth(HWND window) {
    RECT rect{};
    if (window == nullptr || !GetWindowRect(window, &rect)) {
        return 0;
    }
    return rect.right - rect.left;
}
