// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "win/windows/window_system.h"

// What the MDI client keeps about its children, for the files of mdi/.
struct MdiClientState : ControlState {
    HWND active = nullptr;
    HMENU windowMenu = nullptr;
    UINT firstChildId = 0;
    int created = 0;  // children made so far, for the staggered default place

    // The maximised child, whose system menu and boxes sit in the frame's
    // menu bar (`decorated`) and whose title the frame's caption carries.
    HWND maximized = nullptr;
    HWND decorated = nullptr;
    HMENU decoratedMenu = nullptr;   // the frame menu the boxes were added to
    std::string frameTitle;          // the frame's own caption, without the child's
    HWND going = nullptr;            // a maximised child being destroyed
    bool calculatingScroll = false;  // the bars are being settled
    bool scrolling = false;          // the children are being moved by a scroll
};

// The client's state; nullptr when `client` is no MDI client.
MdiClientState* MdiStateOf(HWND client);

// The frame shows `state.maximized`: its system menu first in the frame's
// menu bar and its minimise, restore and close boxes at the bar's right end,
// or nothing of a child when none is maximised.
void UpdateFrameMenu(HWND client);
// The frame's caption: its own title, followed by " - [child title]" while
// a child is maximised.
void UpdateFrameText(HWND client);
// A child reports its new size type (WM_SIZE): a maximised child takes
// over the frame's menu bar and caption from any other one, which is
// restored; a child that stops being maximised gives them back.
void NoteChildSize(HWND client, HWND child, WPARAM sizeType);
