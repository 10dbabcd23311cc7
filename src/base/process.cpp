// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/process.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

// Asks /proc/self about the running process: one function reads the target of the exe link, the
// other reads the arguments and turns the zero bytes that end them into spaces. A failed lookup
// gives an empty string.
std::string ExecutableFilePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return path.string();
}

std::string ProcessCommandLine() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    if (!file) return {};
    // Trailing zeros go first, so that "a\0b\0" becomes "a b" with no space at its end.
    std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!raw.empty() && raw.back() == '\0') raw.pop_back();
    for (char& c : raw)
        if (c == '\0') c = ' ';
    return raw;
}
