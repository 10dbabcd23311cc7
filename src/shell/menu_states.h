// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// The states of the command items, brought up to date each time the menu
// bar opens.

// The modifier bits of the keys held now, as the movie controller's edit
// calls take them: Ctrl 0x0100 (with Alt 0x0800 instead), Alt 0x1000,
// Shift +0x0200, Caps Lock held +0x0400; 0 when the keyboard state cannot
// be read.
int KeyModifiers();

// Grays or enables the items of `menu` for `window` (the active movie
// window, or none). An item the menu does not hold is left alone. Answers 0.
LRESULT AdjustMenus(HWND window, HMENU menu, int modifiers);
