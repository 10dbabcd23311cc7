// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/process.h"

#include <cstring>
#include <optional>

#include "win/system_api.h"

namespace {

// Answers the program's command line and executable path in Win32 form. A text given to
// SetProcessCommandLine is kept in a function-local static and takes precedence in
// GetCommandLineA.
std::optional<std::string>& CommandLineOverride() {
    static std::optional<std::string> text;
    return text;
}

}  // namespace

void SetProcessCommandLine(const std::string& commandLine) { CommandLineOverride() = commandLine; }

LPSTR GetCommandLineA() {
    // The returned pointer refers to this shared buffer, which the next call overwrites.
    static std::string text;
    text = CommandLineOverride() ? *CommandLineOverride() : ProcessCommandLine();
    return text.data();
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size) {
    if (!path || size == 0) return 0;
    path[0] = '\0';
    if (module && module != GetModuleHandleA(nullptr)) return 0;
    std::string full = ExecutableFilePath();
    if (full.empty()) return 0;
    // The ending zero needs room too: ten characters with size 10 yield nine and return 10.
    if (full.size() >= size) {
        std::memcpy(path, full.data(), size - 1);
        path[size - 1] = '\0';
        return size;
    }
    std::memcpy(path, full.data(), full.size() + 1);
    return static_cast<DWORD>(full.size());
}
