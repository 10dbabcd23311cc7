// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_desktop.h"

#include <cstdlib>
#include <fstream>

// Gives a test a home folder of its own by changing the environment of the whole process, then
// undoes the change. The folders come first, then each old value goes into saved_ before the new
// one replaces it; the destructor walks saved_ to restore them. The writing methods build on
// home() and config().
ScriptedDesktop::ScriptedDesktop() {
    std::filesystem::create_directories(config());
    std::filesystem::create_directories(home() / ".local/share");
    const std::pair<const char*, std::filesystem::path> values[] = {
        {"HOME", home()},
        {"XDG_CONFIG_HOME", config()},
        {"XDG_DATA_HOME", home() / ".local/share"}};
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name);
        // The old value is copied because setenv may overwrite what getenv pointed at, and the
        // flag tells an unset variable from an empty one.
        saved_.push_back({name, old != nullptr, old ? QByteArray(old) : QByteArray()});
        setenv(name, value.c_str(), 1);
    }
}

ScriptedDesktop::~ScriptedDesktop() {
    // Runs before folder_ is destroyed, so no variable still names the scratch folder when it
    // goes.
    for (const Saved& old : saved_) {
        if (old.set)
            setenv(old.name, old.value.constData(), 1);
        else
            unsetenv(old.name);
    }
}

std::string ScriptedDesktop::MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(home() / relative);
    return (home() / relative).string();
}

void ScriptedDesktop::WriteUserDirs(
    const std::vector<std::pair<std::string, std::string>>& dirs) const {
    std::ofstream out(config() / "user-dirs.dirs");
    out << "# written by the test\n";
    // The pair {"VIDEOS", "Clips"} becomes XDG_VIDEOS_DIR="$HOME/Clips"; $HOME is written
    // literally, for the reader to expand.
    for (const auto& [name, relative] : dirs)
        out << "XDG_" << name << "_DIR=\"$HOME/" << relative << "\"\n";
}

void ScriptedDesktop::WriteBookmarks(const std::string& text) const {
    // An ofstream makes no folders, and the constructor stops at config().
    std::filesystem::create_directories(config() / "gtk-3.0");
    std::ofstream(config() / "gtk-3.0" / "bookmarks") << text;
}
