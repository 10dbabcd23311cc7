// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The synthetic clips that tests and benchmarks rely on.

#include "test_clip.h"

#include <gtest/gtest.h>

#include <bitset>
#include <filesystem>
#include <memory>
#include <set>

#include "clip/clip_reader.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// Checks the synthetic clips from both sides: the pixel generator and writer called directly, and
// the make-test-clip tool run as a separate process. The pixel test works in memory, while the
// others write into a scratch folder and compare exact file sizes, so the header length and the
// padding of frame records are pinned as well as the contents. Its 40 frames of 160 x 120 give
// 768000 16-bit values, enough room for all 65536 to turn up.
TEST(TestClip, EveryFrameDiffersAndAllPixelValuesAppear) {
    TestClipSpec spec{160, 120, 40, 15.0, 0, 0};
    auto seen = std::make_unique<std::bitset<65536>>();
    std::set<std::vector<std::uint8_t>> frames;
    for (std::uint32_t f = 0; f < spec.frames; ++f) {
        std::vector<std::uint8_t> pixels = TestClipFramePixels(spec, f);
        EXPECT_TRUE(frames.insert(pixels).second) << "frame " << f << " repeats";
        for (std::size_t i = 0; i < pixels.size(); i += 2)
            seen->set((pixels[i] << 8) | pixels[i + 1]);
    }
    EXPECT_EQ(seen->count(), 65536u);
}

TEST(TestClip, ReadsBackAsTheClipItDescribes) {
    ScratchFolder folder;
    TestClipSpec spec{100, 75, 4, 14.985, 15002, 0};
    std::string path = (folder / "a.kvd").string();
    std::string problem;
    ASSERT_TRUE(WriteTestClip(spec, path, problem)) << problem;
    // A 512-byte header, then each 15002-byte frame padded to the next multiple of 512: 30 * 512 =
    // 15360.
    EXPECT_EQ(std::filesystem::file_size(path), 512u + 4 * 15360);
    OpenedClip clip;
    ASSERT_TRUE(OpenClip(path, clip, problem)) << problem;
    EXPECT_EQ(clip.header.frameByteCount, 15002u);
    EXPECT_EQ(clip.header.frameRate, 14.985);
    EXPECT_EQ(clip.framesInFile, 4u);
}

TEST(TestClip, TheToolWritesClipsCutClipsAndRawStreams) {
    ScratchFolder folder;
    const std::string tool = ToolPath("make-test-clip").string();
    std::string clip = (folder / "c.kvd").string();
    ProcessResult r = RunProcess(tool, {"--width", "16", "--height", "8", "--frames", "3",
                                        "--record-size", "300", "--cut", "10", clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Records of 300 bytes are padded to 512 each, and the cut takes 10 bytes off the end: 512 +
    // 1536 - 10 = 2038.
    EXPECT_EQ(std::filesystem::file_size(clip), 512u + 3 * 512 - 10);

    std::string raw = (folder / "c.raw").string();
    r = RunProcess(tool, {"--width", "16", "--height", "8", "--frames", "3", "--raw", raw});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A raw stream has neither header nor padding, just two bytes a pixel: 768 in all.
    EXPECT_EQ(std::filesystem::file_size(raw), 3u * 16 * 8 * 2);

    EXPECT_EQ(RunProcess(tool, {"--width", "70000", clip}).exitCode, 2);
    EXPECT_EQ(RunProcess(tool, {}).exitCode, 2);
}

}  // namespace
