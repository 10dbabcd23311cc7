// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/kvdconvert.h"

#include <gtest/gtest.h>

// Runs the build's kvdconvert and writes clips for it, as thin wrappers around RunProcess,
// ToolPath and WriteTestClip.
ProcessResult Kvdconvert(const std::vector<std::string>& arguments) {
    return RunProcess(KvdconvertPath(), arguments);
}

std::string KvdconvertPath() { return ToolPath("kvdconvert").string(); }

std::string MakeClipFile(const std::filesystem::path& folder, const TestClipSpec& spec,
                         const std::string& name) {
    const std::string path = (folder / name).string();
    std::string problem;
    // EXPECT lets the function go on, so the path is returned even when writing failed.
    EXPECT_TRUE(WriteTestClip(spec, path, problem)) << problem;
    return path;
}
