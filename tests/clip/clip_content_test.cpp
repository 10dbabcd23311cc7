// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Clips as the engine's file-type recognition knows them once the clip
// recogniser is registered: the name and header rules of clip_content.h
// read from the file itself.

#include "clip/clip_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clip/clip_format.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/files/file_type.h"
#include "quicktime/files/finder_info.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace {

// Writes small files to a scratch folder and checks which four-character type they get from their
// name and leading bytes. The builders below make a valid 160 x 120 header, a cut one, or one
// followed by pixel data; the table pairs these with file names, and the parameterised test runs
// each pair through two lookups. The last test calls the recogniser directly, with no file and no
// registration.
std::vector<std::uint8_t> Header(std::uint32_t frameByteCount = 0) {
    return TestClipHeader(TestClipSpec{160, 120, 2, 15.0, frameByteCount, 0});
}

std::vector<std::uint8_t> HeaderCutAt(std::size_t size) {
    std::vector<std::uint8_t> bytes = Header();
    bytes.resize(size);
    return bytes;
}

// One frame of 160 x 120 pixels at two bytes each is 38400 bytes. The header announces two frames,
// so recognition must not depend on the frame count being met.
std::vector<std::uint8_t> HeaderThenFrame() {
    std::vector<std::uint8_t> bytes = Header();
    bytes.resize(bytes.size() + 2 * 160 * 120, 0x5A);
    return bytes;
}

struct ClipContentCase {
    const char* name;
    const char* fileName;
    std::vector<std::uint8_t> bytes;
    const char* expected;
};

class ClipContent : public ::testing::TestWithParam<ClipContentCase> {
  protected:
    // Runs once before the first case; without it the engine would not know the clip rules.
    static void SetUpTestSuite() { RegisterClipContentRecognizer(); }
    ScratchFolder folder_;
};

// The type must be the same whether asked for by path or through the Finder information.
TEST_P(ClipContent, IsRecognisedByTheEngine) {
    const ClipContentCase& c = GetParam();
    const std::string path = (folder_ / c.fileName).string();
    WriteWholeFile(path, c.bytes);
    EXPECT_EQ(FourCharCodeText(RecognizeFileType(path)), c.expected);
    FileSpec spec;
    ASSERT_EQ(NativePathNameToFSSpec(path.c_str(), &spec, 0), noErr);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(FourCharCodeText(info.fdType), c.expected);
}

// Name and header must both fit: a record of 100 bytes cannot hold 38400 bytes of pixels, and 511
// bytes are one short of a header. A PNG signature wins over a clip's name.
INSTANTIATE_TEST_SUITE_P(
    Files, ClipContent,
    ::testing::Values(
        ClipContentCase{"Clip", "walk.kvd", HeaderThenFrame(), "KVD "},
        ClipContentCase{"ClipInCapitals", "WALK.KVD", HeaderThenFrame(), "KVD "},
        ClipContentCase{"HeaderWithoutFrames", "walk.kvd", Header(), "KVD "},
        ClipContentCase{"NameInMixedCase", "walk.Kvd", HeaderThenFrame(), "????"},
        ClipContentCase{"HeaderUnderAnotherName", "walk.bin", HeaderThenFrame(), "????"},
        ClipContentCase{"RecordsTooSmallForThePixels", "walk.kvd", Header(100), "????"},
        ClipContentCase{"CutInItsHeader", "walk.kvd", HeaderCutAt(511), "????"},
        ClipContentCase{"ImageNamedAsAClip",
                        "walk.kvd",
                        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0},
                        "PNGf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipContentRecognizer, AsksForTheWholeHeader) {
    const std::vector<std::uint8_t> header = Header();
    EXPECT_EQ(RecognizeClipContent("a.kvd", header.data(), header.size()), kClipFileType);
    // The buffer still holds the whole header, so it is the length passed in that must cause the
    // refusal.
    EXPECT_EQ(RecognizeClipContent("a.kvd", header.data(), header.size() - 1), 0u);
    EXPECT_EQ(RecognizeClipContent("a.mov", header.data(), header.size()), 0u);
}

}  // namespace
