// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

// A home folder of a person's desktop made for a test: HOME, XDG_CONFIG_HOME
// and XDG_DATA_HOME point into a scratch folder while the object lives, and
// are put back as they were when it goes.
class ScriptedDesktop {
  public:
    ScriptedDesktop();
    ~ScriptedDesktop();
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    std::filesystem::path home() const { return folder_.path() / "home"; }
    std::filesystem::path config() const { return home() / ".config"; }

    // Makes the folder (and those above it) under home; returns its path.
    std::string MakeFolder(const std::string& relative) const;
    // Writes config/user-dirs.dirs as xdg-user-dirs does: lines of
    // XDG_NAME_DIR="$HOME/relative".
    void WriteUserDirs(const std::vector<std::pair<std::string, std::string>>& dirs) const;
    // Writes config/gtk-3.0/bookmarks.
    void WriteBookmarks(const std::string& text) const;

  private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    ScratchFolder folder_;
    std::vector<Saved> saved_;
};
