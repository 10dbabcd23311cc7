// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/message_api.h"
#include "win/window_api.h"
#include "win/windows/builtin_classes.h"
#include "win/windows/window_internal.h"

// A window's look as a display reads it while it paints. The controls keep
// their state private to their own files; their query messages (STM_GETICON,
// BM_GETSTATE, PBM_GETRANGE, PBM_GETPOS) only read it, so the class's own
// procedure answers them here directly: nothing goes through the message
// path, and a window procedure that subclasses the control never runs.

namespace {

QFont FontOf(const Window& window) {
    QFont font;
    if (const Font* described = LookUpFont(window.font)) {
        font = QFont(QString::fromStdString(described->face));
        font.setPixelSize(described->pixelSize);
        font.setBold(described->bold);
    }
    return font;
}

WNDPROC ClassProcOf(const Window& window) {
    return window.windowClass && window.windowClass->builtIn ? window.windowClass->proc : nullptr;
}

void ReadStatic(HWND handle, const Window& window, ControlLook& look) {
    const DWORD type = window.style & SS_TYPEMASK;
    if (type == SS_ICON) {
        look.kind = ControlKind::kStaticIcon;
        look.icon = reinterpret_cast<HICON>(StaticControlProc(handle, STM_GETICON, 0, 0));
    } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
        look.kind = ControlKind::kStaticFrame;
    } else if (type <= SS_RIGHT) {
        look.kind = ControlKind::kStaticText;
    }
}

void ReadButton(HWND handle, const Window& window, ControlLook& look) {
    const DWORD type = window.style & BS_TYPEMASK;
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) return;
    look.kind = ControlKind::kPushButton;
    look.pressed = (ButtonControlProc(handle, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

void ReadProgressBar(HWND handle, ControlLook& look) {
    look.kind = ControlKind::kProgressBar;
    PBRANGE range;
    ProgressBarProc(handle, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    look.low = range.iLow;
    look.high = range.iHigh;
    look.position = static_cast<int>(ProgressBarProc(handle, PBM_GETPOS, 0, 0));
}

}  // namespace

bool GetControlLook(HWND handle, ControlLook* look) {
    const Window* window = LookUpWindow(handle);
    if (!window || !look) return false;
    *look = ControlLook{};
    look->style = window->style;
    look->exStyle = window->exStyle;
    look->text = window->text;
    look->font = FontOf(*window);
    look->enabled = !(window->style & WS_DISABLED);
    look->focused = GetFocus() == handle;
    look->captionActive = window->captionActive;
    const WNDPROC proc = ClassProcOf(*window);
    // A control whose state was never made (WM_NCCREATE refused) has none to read.
    if (!proc || !window->control) return true;
    if (proc == StaticControlProc) ReadStatic(handle, *window, *look);
    if (proc == ButtonControlProc) ReadButton(handle, *window, *look);
    if (proc == ProgressBarProc) ReadProgressBar(handle, *look);
    return true;
}
