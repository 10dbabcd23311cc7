// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <filesystem>
#include <system_error>

#include "quicktime/files/file_specs.h"
#include "shell/command_handlers.h"
#include "win/process.h"
#include "win/shell_api.h"

namespace {

// The longest name a path can be: MAX_PATH less its terminator.
constexpr std::size_t kLongestName = MAX_PATH - 1;

bool NamesSomething(const std::string& path) {
    std::error_code error;
    // The overload with an error code answers false where the other would throw, for instance on a
    // name the system rejects.
    return std::filesystem::exists(path, error);
}

// A name as the person typed it, taken against the folder the program was
// started in. Made whole here, once: the file record keeps the full path,
// and a relative one would later be taken again inside its own folder.
std::string WholePath(const std::string& name) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(name, error);
    return error ? name : whole.lexically_normal().string();
}

bool IsQuickTimeMovie(const std::string& path) {
    SHFILEINFOA info;
    if (SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME) == 0) {
        return false;
    }
    return std::string(info.szTypeName) == "QuickTime Movie";
}

}  // namespace

std::vector<std::string> CommandLineNames(const std::string& commandLine,
                                          const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> names;
    std::size_t at = commandLine.find(' ');
    if (at == std::string::npos) {
        return names;
    }
    at = commandLine.find_first_not_of(' ', at);
    // With "a.exe My Film.mov b.mov", "My" does not exist, so its space is kept; "My Film.mov"
    // exists and ends at the next space. "b.mov" ends with the line, without a test, so the last
    // name may be one that does not exist.
    while (at != std::string::npos && at < commandLine.size()) {
        std::string name;
        bool endedAtSpace = false;
        for (; at < commandLine.size(); ++at) {
            const char c = commandLine[at];
            if (c == ' ' && exists(name)) {
                endedAtSpace = true;
                break;
            }
            name += c;
        }
        if (endedAtSpace) {
            ++at;
        }
        names.push_back(std::move(name));
    }
    return names;
}

void OpenCommandLineFiles() {
    for (const std::string& name : CommandLineNames(GetCommandLineA(), NamesSomething)) {
        // A longer name is no path the platform could open: rather than
        // cut it to some other file's name, it is passed over.
        if (name.size() > kLongestName) {
            continue;
        }
        const std::string path = WholePath(name);
        if (!IsQuickTimeMovie(path)) {
            continue;
        }
        FileSpec file;
        if (NativePathNameToFSSpec(path.c_str(), &file, 0) != noErr) {
            continue;
        }
        if (auto open = Handlers().openMovieDocument) {
            open(nullptr, &file);
        }
    }
}
