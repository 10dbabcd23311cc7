// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// The frame window: the program's one top-level window, holding the MDI
// client and the menu bar, where every command arrives.

LRESULT FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
