// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Running other programs from tests: the build's own tools and the
// independent readers that check what the program writes.

struct ProcessResult {
    int exitCode = -1;  // -1 when the program could not be started or was killed
    std::string out;    // standard output
    std::string err;    // standard error
};

// Runs `program` with `arguments` (no shell), with standard input empty, and
// collects both outputs.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments);

// Path of one of the build's tools (kvdconvert, make-test-clip).
std::filesystem::path ToolPath(const std::string& name);
