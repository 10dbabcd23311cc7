// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

// The movie files named on the program's command line.

// The names in `commandLine` (the program's path first, then the names,
// separated by single spaces). A space ends a name only when the text
// collected so far names an existing file or folder (`exists`); otherwise
// it belongs to the name, so a path with spaces is found whole. Exactly one
// space is skipped after a name; further spaces start the next name.
std::vector<std::string> CommandLineNames(const std::string& commandLine,
                                          const std::function<bool(const std::string&)>& exists);

// Hands every name of the process's command line that the desktop calls a
// "QuickTime Movie" to the documents' open, in order, a relative name taken
// in the folder the program was started in. Other names, and names longer
// than a path may be, are passed over without a word.
void OpenCommandLineFiles();
