// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "win/win_types.h"

class QMenu;
class QMenuBar;

// Builds Qt menus from a menu of the layer: the items' texts (with their
// mnemonics and key hints after a tab), separators, popups, and the
// enabled, grayed and checked states as the layer holds them. No Qt
// shortcut is made: the program's accelerator table handles the keys.

// Fills `bar` with the popups of `menu`; `opening(index)` runs as the
// popup at that position opens, `chosen(command)` when an item is chosen.
void BuildMenuBar(QMenuBar& bar, HMENU menu, const std::function<void(int index)>& opening,
                  const std::function<void(UINT command)>& chosen);

// Replaces the items of `target` with those of `menu`, as they are now.
void FillMenu(QMenu& target, HMENU menu, const std::function<void(UINT command)>& chosen);

// Whether `bar` still shows the popups of `menu` (the same count and titles),
// so that only the items need refreshing.
bool MenuBarMatches(const QMenuBar& bar, HMENU menu);
