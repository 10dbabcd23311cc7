// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

// The program's own options, taken from its arguments before the window
// system starts; every other word is part of a movie name, which the frame
// collects from the command line as ever (names separated by single spaces,
// a name with spaces found whole).

struct ProgramOptions {
    bool help = false;           // --help, -h
    bool version = false;        // --version
    bool quitWhenShown = false;  // --quit-when-shown
    std::string importClip;      // --import CLIP, --import=CLIP
    // The words left for movie names, in their order.
    std::vector<std::string> nameWords;
};

// What `kazmo-clip-converter --help` prints.
extern const char* const kProgramUsage;

// Whether a path names an existing file or folder.
using NameExists = std::function<bool(const std::string& path)>;

// Sorts the arguments (without the program's own name) into options and
// name words. A word that starts with '-' and is no option is refused,
// unless it is part of an existing file's name written with spaces
// ("take - 2.mov"); after "--" every word is a name word. False with
// `problem` saying what is wrong (it names the word).
[[nodiscard]] bool ParseProgramOptions(const std::vector<std::string>& arguments,
                                       const NameExists& exists, ProgramOptions& options,
                                       std::string& problem);

// The command line the frame reads its movie names from: the program's
// name and the name words, joined by single spaces (the options, "--"
// among them, left out).
std::string NamesCommandLine(const ProgramOptions& options);

inline constexpr const char* kProgramName = "kazmo-clip-converter";
