// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test executable. Tests never show windows: Qt, where a
// test uses it, draws offscreen. Nor do they touch the user's own files:
// the recent documents, dialog settings and caches the program keeps go to a
// home of the test's own, removed when the test ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string& PrivateHome() {
    static std::string path;
    return path;
}

void RemovePrivateHome() {
    std::error_code ignored;
    if (!PrivateHome().empty()) std::filesystem::remove_all(PrivateHome(), ignored);
}

void UsePrivateHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kazmo-test-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    PrivateHome() = pattern;
    std::atexit(RemovePrivateHome);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const std::string folder = pattern + "/" + name;
        std::filesystem::create_directories(folder);
        setenv(name, folder.c_str(), 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UsePrivateHome();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
