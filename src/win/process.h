#pragma once

#include <string>

#include "win/win_types.h"

// The running process as the operating system reports it.

// Full path of the running executable, with links resolved. Empty when the
// system cannot tell (no /proc).
std::string ExecutableFilePath();

// The process's full command line as the person gave it, program path
// included: the program's arguments joined by single spaces (the shell has
// already removed any quotation marks). Empty when the system cannot tell.
std::string ProcessCommandLine();

// Replaces what GetCommandLineA answers, for a program started by other
// means (and for tests).
void SetProcessCommandLine(const std::string& commandLine);

// The command line (the text stays valid until it is replaced).
LPSTR GetCommandLineA();

// Copies the executable's full path for a null module (the program), cut to
// size - 1 characters with a zero after; answers the count copied, 0 when
// the path is unknown. A path cut short answers size, as the platform does.
DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);
