// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "win/message_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Window longs and the window's text.

namespace {

bool IsDialog(const Window& window) { return window.dialog != nullptr; }

// Out-of-range reads give 0. The sign is tested before the cast, which would turn a negative index
// into a huge one. With 8 extra bytes and a width of 8, index 0 is valid and index 4 is not.
LONG_PTR ReadExtra(const Window& window, int index, size_t width) {
    if (index < 0 || static_cast<size_t>(index) + width > window.extra.size()) return 0;
    LONG_PTR value = 0;
    std::memcpy(&value, window.extra.data() + index, width);
    // A narrow copy fills only part of the zeroed value, so the sign is restored here; a stored -1
    // would otherwise read as 4294967295.
    if (width == sizeof(LONG)) value = static_cast<LONG>(value);
    return value;
}

// The extra bytes never grow here: a write that does not fit entirely changes nothing and answers
// false.
bool WriteExtra(Window& window, int index, size_t width, LONG_PTR value) {
    if (index < 0 || static_cast<size_t>(index) + width > window.extra.size()) return false;
    std::memcpy(window.extra.data() + index, &value, width);
    return true;
}

LONG_PTR GetLong(HWND handle, int index, size_t width) {
    Window* window = LookUpWindow(handle);
    if (!window) return 0;
    // A dialog's own slots are tried first and hide any extra bytes at the same indices. This
    // holds only for pointer-wide calls; a LONG-wide call with such an index goes on to the extra
    // bytes.
    if (IsDialog(*window) && index >= 0 && width == sizeof(LONG_PTR)) {
        if (index == DWLP_MSGRESULT) return window->dialog->messageResult;
        if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(window->dialog->proc);
        if (index == DWLP_USER) return window->dialog->user;
    }
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<LONG_PTR>(window->proc);
        case GWL_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(window->instance);
        case GWL_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(GetParent(handle));
        case GWL_ID:
            return static_cast<LONG_PTR>(window->id);
        case GWL_STYLE:
            // The cast through LONG extends the sign, so a style with WS_POPUP, the top bit, comes
            // back negative.
            return static_cast<LONG>(window->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(window->exStyle);
        case GWL_USERDATA:
            return width == sizeof(LONG) ? static_cast<LONG>(window->userData) : window->userData;
        default:
            return ReadExtra(*window, index, width);
    }
}

// The old value is read through GetLong before anything changes, with the same index and width, so
// both functions must choose the same slot for an index. A result of 0 can be an old value of 0,
// an unknown window or a refused write.
LONG_PTR SetLong(HWND handle, int index, LONG_PTR value, size_t width) {
    Window* window = LookUpWindow(handle);
    if (!window) return 0;
    LONG_PTR old = GetLong(handle, index, width);
    if (IsDialog(*window) && index >= 0 && width == sizeof(LONG_PTR)) {
        if (index == DWLP_MSGRESULT) {
            window->dialog->messageResult = value;
            return old;
        }
        if (index == DWLP_DLGPROC) {
            window->dialog->proc = reinterpret_cast<DLGPROC>(value);
            return old;
        }
        if (index == DWLP_USER) {
            window->dialog->user = value;
            return old;
        }
    }
    switch (index) {
        case GWL_WNDPROC:
            // A null procedure is ignored and the current one stays, so messages still have
            // somewhere to go; the caller gets the old value either way.
            if (value) window->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWL_HINSTANCE:
            window->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        case GWL_ID:
            window->id = static_cast<UINT_PTR>(value);
            return old;
        case GWL_STYLE:
            // Visibility changes only through ShowWindow and SetWindowPos.
            window->style =
                (static_cast<DWORD>(value) & ~WS_VISIBLE) | (window->style & WS_VISIBLE);
            // The display is told, but the surface is not refitted and no WM_NCCALCSIZE is sent
            // here. When new style bits change the frame, a SetWindowPos call with
            // SWP_FRAMECHANGED does both.
            NotifyDisplay(handle, kWindowStyle);
            return old;
        case GWL_EXSTYLE:
            window->exStyle = static_cast<DWORD>(value);
            NotifyDisplay(handle, kWindowStyle);
            return old;
        case GWL_USERDATA:
            // A narrow store replaces the whole field with the sign-extended value, so -1 set
            // through SetWindowLongA also reads as -1 through GetWindowLongPtrA.
            window->userData = width == sizeof(LONG) ? static_cast<LONG>(value) : value;
            return old;
        default:
            return WriteExtra(*window, index, width, value) ? old : 0;
    }
}

}  // namespace

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    return GetLong(window, index, sizeof(LONG_PTR));
}
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    return SetLong(window, index, value, sizeof(LONG_PTR));
}
// The LONG width travels down to GetLong, where it bounds the extra-byte access to the narrow size
// and bypasses the dialog slots.
LONG GetWindowLongA(HWND window, int index) {
    return static_cast<LONG>(GetLong(window, index, sizeof(LONG)));
}
LONG SetWindowLongA(HWND window, int index, LONG value) {
    return static_cast<LONG>(SetLong(window, index, value, sizeof(LONG)));
}

// The text goes through WM_SETTEXT so that the window's procedure decides how to keep it. A null
// pointer is sent as an empty string.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!LookUpWindow(window)) return FALSE;
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                           : FALSE;
}

// `size` is the capacity of the buffer. A usable buffer is left as an empty string when the window
// is unknown.
int GetWindowTextA(HWND window, LPSTR text, int size) {
    if (!text || size <= 0 || !LookUpWindow(window)) {
        if (text && size > 0) text[0] = '\0';
        return 0;
    }
    // Terminated before the message is sent, so a procedure that writes nothing still leaves a
    // valid string.
    text[0] = '\0';
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                         reinterpret_cast<LPARAM>(text)));
}

// The procedure is asked, as for the text itself, so a window that answers WM_GETTEXT its own way
// can report a matching length.
int GetWindowTextLengthA(HWND window) {
    if (!LookUpWindow(window)) return 0;
    return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}
