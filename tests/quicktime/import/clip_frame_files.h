// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "clip/clip_frames.h"
#include "clip/clip_reader.h"
#include "test_clip.h"

// The clip `spec` describes, written as `folder`/walk.kvd, and its frame
// bitmaps written beside it by the clip conversion, as an import finds them.
inline void WriteClipFrameFiles(const TestClipSpec& spec, const std::filesystem::path& folder) {
    const std::string clipPath = (folder / "walk.kvd").string();
    std::string problem;
    ASSERT_TRUE(WriteTestClip(spec, clipPath, problem)) << problem;
    OpenedClip opened;
    ASSERT_TRUE(OpenClip(clipPath, opened, problem)) << problem;
    ASSERT_TRUE(WriteClipFrames(opened, folder.string() + "/", nullptr, problem)) << problem;
}
