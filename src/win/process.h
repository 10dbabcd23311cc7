// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/process.h"
#include "win/win_types.h"

// The running process's command line and module path, as the window
// system's calls give them.

// Replaces what GetCommandLineA answers, for a program started by other
// means (and for tests).
void SetProcessCommandLine(const std::string& commandLine);

// The command line (the text stays valid until it is replaced).
LPSTR GetCommandLineA();

// Copies the executable's full path for a null module (the program), cut to
// size - 1 characters with a zero after; answers the count copied, 0 when
// the path is unknown. A path cut short answers size, as the platform does.
DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);
