// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/scoped_environment.h"
#include "support/scratch_folder.h"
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

// A scratch folder for a test of kvdconvert, with TMPDIR pointed at its
// `tmp` for the length of the test, so that what a run leaves in its
// temporary folder can be seen.
class KvdconvertScratch : public ::testing::Test {
  protected:
    void SetUp() override {
        tmp_ = folder_.path() / "tmp";
        std::filesystem::create_directory(tmp_);
        environment_.Set("TMPDIR", tmp_.string());
    }

    ScratchFolder folder_;
    std::filesystem::path tmp_;
    ScopedEnvironment environment_;
};
