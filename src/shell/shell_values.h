// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "quicktime/base/file_spec.h"
#include "win/win_types.h"

// The shell's process-wide values. They live for the whole run and start
// zero or empty; start-up fills them in order.

extern HINSTANCE appInstance;    // the program's module, for windows, dialogs and strings
extern std::string appTitle;     // string 1, "Kazmo Clip Converter"; the frame's class name
extern HWND frameWindow;         // the one top-level window
extern HWND mdiClient;           // the MDI client inside it; none when it could not be made
extern FileSpec appFileSpec;     // the executable itself; all zero when its path is unknown
extern std::int16_t appResFile;  // the executable opened as a resource file; -1 when not open
extern bool quitting;            // a Quit is in progress

// The last clip chosen for Import: its file name without its folder and its
// last 4 characters, at most 51 characters; empty after a cancelled or
// refused choice. Import sets it; Export proposes a name from it.
extern std::string clipBaseName;

// Puts every value back as it is before start-up, for a second run in one
// process (tests).
void ResetShellValues();
