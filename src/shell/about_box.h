// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// The About box, dialog 103.

// Shows it modally, owned by the frame, until OK or its close box.
void ShowAboutBox();

INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Where the box goes on `desktop`: centred across, a third of the way down,
// each coordinate cut to 16 bits.
POINT AboutBoxPosition(const RECT& desktop, int width, int height);
