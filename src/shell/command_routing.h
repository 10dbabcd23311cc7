// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// Where a command number goes once the frame or a movie window has passed
// it on.

// The application commands (Ctrl+1, Ctrl+2, Ctrl+3, Import, Export), for
// the active movie window's movie; true when `command` (its low 16 bits)
// is one of them.
[[nodiscard]] bool RouteApplicationCommand(WPARAM command);

// The file commands: New, Open, Close and Quit from the frame (no window),
// Save and Save As from the movie window `window`. The application
// commands are offered first.
void RouteFileCommand(HWND window, WPARAM command);
