// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/components/components.h"
#include "shell/window_record.h"
#include "win/win_types.h"

// How every part of the program finds a window's record and the active
// movie window. None of them changes anything; each answers none (or
// false) instead of failing, whatever value it is given.

// The MDI client's active child (any child window), or none.
HWND ActiveMovieWindow();
// The next window below `window` in the z-order, or none.
HWND NextWindow(HWND window);

// True for a live block of the engine that holds a whole WindowRecord
// with the signature 'Pdrl'.
[[nodiscard]] bool IsWindowRecord(WindowRecordHandle record);
// The record of `window`, when its user-data long holds one.
WindowRecordHandle WindowRecordOf(HWND window);
WindowRecordHandle ActiveWindowRecord();

ComponentInstance ControllerOfWindow(HWND window);
// A window with a record whose controller is set.
[[nodiscard]] bool IsMovieWindow(HWND window);
// A window with a record whose image importer is set.
[[nodiscard]] bool IsImageWindow(HWND window);

// Right minus left of the window's outer rectangle; 0 for none.
int WindowWidth(HWND window);
