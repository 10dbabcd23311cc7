// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

// The virtual key of a Qt key, as the program's accelerator tables and
// TranslateMessage know them; 0 for a key the program has no code for.
// Letters answer their capital ('A'), digits their character, whatever the
// modifiers held.
int VirtualKeyOfQtKey(int qtKey);
