// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "win/mdi/mdi_client_state.h"
#include "win/menu_api.h"
#include "win/message_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// The maximised MDI child: it has no caption of its own on the screen, so
// its system menu and caption boxes go into the frame's menu bar and its
// title into the frame's caption.

namespace {

// The boxes, in the order they stand at the right end of the bar.
constexpr UINT kCaptionBoxes[] = {static_cast<UINT>(SC_MINIMIZE), static_cast<UINT>(SC_RESTORE),
                                  static_cast<UINT>(SC_CLOSE)};

HWND FrameOf(HWND client) { return GetParent(client); }

void RedrawFrameMenu(HWND frame) {
    DrawMenuBar(frame);
    SetWindowPos(frame, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
}

void RemoveDecoration(MdiClientState& state) {
    HMENU menu = state.decoratedMenu;
    state.decorated = nullptr;
    state.decoratedMenu = nullptr;
    if (!IsMenu(menu)) return;
    // The system menu stands first; it may already be gone with its child.
    if (GetMenuItemCount(menu) > 0 && GetSubMenu(menu, 0) &&
        (GetMenuState(menu, 0, MF_BYPOSITION) & MF_BITMAP))
        RemoveMenu(menu, 0, MF_BYPOSITION);
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        UINT flags = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if ((flags & MF_POPUP) || (flags & (MF_BITMAP | MF_HELP)) != (MF_BITMAP | MF_HELP))
            continue;
        RemoveMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
}

}  // namespace

void UpdateFrameMenu(HWND client) {
    MdiClientState* state = MdiStateOf(client);
    if (!state) return;
    HWND frame = FrameOf(client);
    HMENU menu = GetMenu(frame);
    HWND child =
        IsWindow(state->maximized) && state->maximized != state->going ? state->maximized : nullptr;
    if (state->decorated == child && state->decoratedMenu == menu) return;
    bool had = state->decorated != nullptr;
    RemoveDecoration(*state);
    HMENU system = child ? GetSystemMenu(child, FALSE) : nullptr;
    if (child && menu && system) {
        InsertMenuA(menu, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP,
                    reinterpret_cast<UINT_PTR>(system), nullptr);
        for (UINT box : kCaptionBoxes) AppendMenuA(menu, MF_HELP | MF_BITMAP, box, nullptr);
        state->decorated = child;
        state->decoratedMenu = menu;
    }
    if (had || state->decorated) RedrawFrameMenu(frame);
}

void UpdateFrameText(HWND client) {
    MdiClientState* state = MdiStateOf(client);
    if (!state) return;
    std::string text = state->frameTitle;
    HWND child = state->maximized;
    if (IsWindow(child) && child != state->going) {
        char title[260] = {};
        GetWindowTextA(child, title, static_cast<int>(sizeof title));
        text += " - [";
        text += title;
        text += "]";
    }
    DefWindowProcA(FrameOf(client), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void NoteChildSize(HWND client, HWND child, WPARAM sizeType) {
    MdiClientState* state = MdiStateOf(client);
    if (!state) return;
    if (sizeType == SIZE_MAXIMIZED) {
        if (state->maximized == child) return;
        HWND previous = state->maximized;
        state->maximized = child;
        // Only one child is maximised at a time.
        if (previous && previous != state->going && IsZoomed(previous))
            ShowWindow(previous, SW_SHOWNOACTIVATE);
        state = MdiStateOf(client);
        if (!state || state->maximized != child) return;
    } else {
        if (state->maximized != child) return;
        state->maximized = nullptr;
    }
    UpdateFrameMenu(client);
    UpdateFrameText(client);
}
