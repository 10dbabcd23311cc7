// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shell_values.h"

// Holds the shell's shared values. ResetShellValues repeats the starting values by hand, so a new
// or changed one has to be entered in both places.
HINSTANCE appInstance = nullptr;
std::string appTitle;
HWND frameWindow = nullptr;
HWND mdiClient = nullptr;
FileSpec appFileSpec;
std::int16_t appResFile = -1;
bool quitting = false;
std::string clipBaseName;

void ResetShellValues() {
    appInstance = nullptr;
    appTitle.clear();
    frameWindow = nullptr;
    mdiClient = nullptr;
    appFileSpec = FileSpec{};
    appResFile = -1;
    quitting = false;
    clipBaseName.clear();
}
