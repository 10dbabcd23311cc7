// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "test_clip.h"

// The build's kvdconvert and the clips it is given.

// kvdconvert run with `arguments`, its outputs collected.
ProcessResult Kvdconvert(const std::vector<std::string>& arguments);

// The path of the build's kvdconvert.
std::string KvdconvertPath();

// Writes the clip `spec` describes as `folder`/`name` and answers its path;
// a failure to write it fails the test that asked.
std::string MakeClipFile(const std::filesystem::path& folder, const TestClipSpec& spec,
                         const std::string& name = "c.kvd");
