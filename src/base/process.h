// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The running process as the operating system reports it.

// Full path of the running executable, with links resolved. Empty when the
// system cannot tell (no /proc).
std::string ExecutableFilePath();

// The process's full command line as the person gave it, program path
// included: the program's arguments joined by single spaces (the shell has
// already removed any quotation marks). Empty when the system cannot tell.
std::string ProcessCommandLine();
