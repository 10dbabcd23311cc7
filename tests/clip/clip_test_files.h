// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_folder.h"
#include "test_clip.h"

// Writes the synthetic clip `spec` as `name` in `folder` and returns its path.
inline std::string MakeClip(const ScratchFolder& folder, const TestClipSpec& spec,
                            const std::string& name = "clip.kvd") {
    std::string path = (folder / name).string();
    std::string problem;
    EXPECT_TRUE(WriteTestClip(spec, path, problem)) << problem;
    return path;
}
