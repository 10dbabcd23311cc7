// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "win/win_types.h"

// Files dropped on a window from another program (a file manager). A
// window that takes them says so with DragAcceptFiles; a drop then posts it
// WM_DROPFILES with the drop's handle in wParam. The window reads the names
// and the point from the handle and releases it with DragFinish.

struct HDROP__ {
    int unused;
};
using HDROP = HDROP__*;

inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

// Sets or clears the window's WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND window, BOOL accept);

// With `index` 0xFFFFFFFF: the number of files dropped. Otherwise copies the
// path of file `index` into `buffer` (at most `size` bytes with its
// terminator) and answers its length; with no buffer, the length it needs
// less the terminator. 0 for a handle that is not a drop's.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);

// Where the files were dropped, in the client coordinates of the window
// that got them; TRUE when that point lies in its client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);

// Releases the drop's handle; the handle is no longer valid after.
void DragFinish(HDROP drop);

// A display's part: the person dropped `paths` at `screen`. The drop goes to
// the window there, or to the nearest of its parents that accepts files; it
// is posted, so this only queues. False (nothing queued) when no window
// there accepts files.
bool QueueFileDrop(POINT screen, const std::vector<std::string>& paths);

// Whether a drop at `screen` would be taken, for a display that shows the
// person whether they may let go there.
bool AcceptsFilesAt(POINT screen);
