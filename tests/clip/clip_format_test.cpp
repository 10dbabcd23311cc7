// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/clip_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "clip/big_endian.h"
#include "test_clip.h"

namespace {

// Checks the clip format's rules on bytes and headers held in memory, without opening a file. It
// goes from the big-endian readers to the decoded header, then to the arithmetic built on its
// fields: record size, frame offsets and the number of whole frames in a file of a given length.
// Tables feed the parameterised tests, and the header table is used twice, for decoded fields and
// for raw bytes. No test relies on state left by another.
TEST(BigEndianReaders, ReverseTheBytesAndReinterpretTheBits) {
    const std::uint8_t bytes[] = {0x40, 0x2E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(ReadBigEndian16(bytes), 0x402E);
    EXPECT_EQ(ReadBigEndian32(bytes), 0x402E0000u);
    // 0x402E holds sign 0, exponent 1026 - 1023 = 3 and fraction 0.875, so the value is 1.875 * 8
    // = 15. The single below reaches 15 with its own exponent bias, 130 - 127 = 3.
    EXPECT_EQ(ReadBigEndianDouble(bytes), 15.0);
    const std::uint8_t single[] = {0x41, 0x70, 0x00, 0x00};
    EXPECT_EQ(ReadBigEndianSingle(single), 15.0f);
    // Bytes with the top bit set show up a reader that lets a sign bit spread into the higher
    // bytes.
    const std::uint8_t high[] = {0xFF, 0xFE, 0x80, 0x01};
    EXPECT_EQ(ReadBigEndian16(high), 0xFFFE);
    EXPECT_EQ(ReadBigEndian32(high), 0xFFFE8001u);
    // Reinterpreted, not converted: a NaN pattern stays a NaN.
    const std::uint8_t nan[] = {0x7F, 0xF8, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::isnan(ReadBigEndianDouble(nan)));
}

TEST(ClipHeader, DecodesEveryFieldAtItsOffset) {
    std::vector<std::uint8_t> h(512, 0xEE);  // bytes not read hold anything
    const std::uint8_t fields[] = {
        0x00, 0xA0,                                      // 0: width 160
        0x00, 0x78,                                      // 2: height 120
        0x07,                                            // 4: headerByte4
        0xEE,                                            // 5: not read
        0x00, 0x00, 0x96, 0x00,                          // 6: frameByteCount 38400
        0x00, 0x00, 0x01, 0x2C,                          // 10: frameCount 300
        0xEE, 0xEE, 0xEE, 0xEE,                          // 14: not read
        0x12, 0x34, 0x56, 0x78,                          // 18: headerWord18
        0x40, 0x2E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 22: frameRate 15.0
        0x3F, 0xC0, 0x00, 0x00,                          // 30: headerFloat30 1.5
    };
    // The 34 listed bytes replace the start of the block and the other 478 stay 0xEE, so a field
    // read at a wrong offset picks up filler or a neighbour's bytes and fails its comparison.
    std::copy(std::begin(fields), std::end(fields), h.begin());
    ClipHeader header = DecodeClipHeader(h.data());
    EXPECT_EQ(header.width, 160);
    EXPECT_EQ(header.height, 120);
    EXPECT_EQ(header.headerByte4, 7);
    EXPECT_EQ(header.frameByteCount, 38400u);
    EXPECT_EQ(header.frameCount, 300u);
    EXPECT_EQ(header.headerWord18, 0x12345678u);
    EXPECT_EQ(header.frameRate, 15.0);
    EXPECT_EQ(header.headerFloat30, 1.5f);
}

struct NameCase {
    const char* path;
    bool isClip;
};

class ClipFileName : public ::testing::TestWithParam<NameCase> {};

// What counts is the last three characters, all lower case or all capitals. No dot is needed, so
// "clipkvd" and a bare "kvd" pass, while "vd" and the empty path are too short and a trailing
// space spoils the match.
TEST_P(ClipFileName, TakesOnlyTheTwoSpellings) {
    EXPECT_EQ(IsClipFileName(GetParam().path), GetParam().isClip) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ClipFileName,
    ::testing::Values(NameCase{"/home/ana/walk.kvd", true}, NameCase{"/home/ana/WALK.KVD", true},
                      NameCase{"/home/ana/walk.Kvd", false}, NameCase{"/home/ana/walk.kVD", false},
                      NameCase{"/home/ana/clipkvd", true}, NameCase{"kvd", true},
                      NameCase{"vd", false}, NameCase{"", false},
                      NameCase{"/home/ana/walk.kvd ", false},
                      NameCase{"/home/ana/walk.mov", false}));

// recordSize is frameByteCount rounded up to a multiple of 512, and secondFrameOffset adds the
// 512-byte header to it.
struct StrideCase {
    const char* name;
    std::uint16_t width, height;
    std::uint32_t frameByteCount;
    std::uint64_t recordSize;
    std::uint64_t secondFrameOffset;
};

class ClipRecords : public ::testing::TestWithParam<StrideCase> {};

TEST_P(ClipRecords, FollowEachOtherAtMultiplesOf512) {
    const StrideCase& c = GetParam();
    ClipHeader h;
    h.width = c.width;
    h.height = c.height;
    h.frameByteCount = c.frameByteCount;
    EXPECT_EQ(ClipRecordSize(h), c.recordSize);
    // Frames are numbered from 1, so the first one starts right after the header whatever its
    // size.
    EXPECT_EQ(ClipFrameOffset(h, 1), 512u);
    EXPECT_EQ(ClipFrameOffset(h, 2), c.secondFrameOffset);
}

// 15000 bytes need 30 blocks, 15360 bytes, which leaves 360 of filler; 38400 is exactly 75 blocks
// and gets none. Rounding up 0xFFFFFFFE passes 32 bits, so the sum must be done in 64 or it would
// wrap to 0.
INSTANTIATE_TEST_SUITE_P(Strides, ClipRecords,
                         ::testing::Values(StrideCase{"NoFiller", 160, 120, 38400, 38400, 38912},
                                           StrideCase{"Filler360", 100, 75, 15000, 15360, 15872},
                                           StrideCase{"FurtherDataAndFiller", 10, 10, 700, 1024,
                                                      1536},
                                           StrideCase{"OneByteOver", 16, 16, 514, 1024, 1536},
                                           StrideCase{"LargestRecord", 65535, 1, 0xFFFFFFFE,
                                                      0x100000000ull, 0x100000200ull}),
                         [](const auto& info) { return info.param.name; });

struct ProblemCase {
    const char* name;
    std::uint16_t width, height;
    std::uint32_t frameByteCount;
    const char* problemMentions;  // nullptr: the header is accepted
    double frameRate = 15.0;
};

// Both tests on this fixture run every row, so a new row also checks that the message and the byte
// check agree on what is accepted.
class ClipHeaderCheck : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ClipHeaderCheck, RefusesSizesThatCannotDescribeFrames) {
    const ProblemCase& c = GetParam();
    ClipHeader h;
    h.width = c.width;
    h.height = c.height;
    h.frameByteCount = c.frameByteCount;
    h.frameCount = 10;
    h.frameRate = c.frameRate;
    std::string problem = ClipHeaderProblem(h);
    if (c.problemMentions == nullptr) {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_NE(problem.find(c.problemMentions), std::string::npos) << problem;
    }
}

// Pixels take two bytes each, so 160 x 120 needs 38400: 38398 is too small, and 38401 is refused
// for being odd although it is large enough. 32767 x 32767 needs 2147352578 bytes, two more than
// 0x7FFE0000. The rows with a side of 32768 have room for their pixels, so the side limit alone
// refuses them. For 65535 x 65535 the need is 8589672450, which in 32 bits would wrap to
// 4294705154 and seem to fit.
INSTANTIATE_TEST_SUITE_P(
    Headers, ClipHeaderCheck,
    ::testing::Values(ProblemCase{"ZeroWidth", 0, 120, 38400, "0 x 120"},
                      ProblemCase{"ZeroHeight", 160, 0, 38400, "160 x 0"},
                      ProblemCase{"OddRecord", 160, 120, 38401, "odd"},
                      ProblemCase{"RecordTooSmall", 160, 120, 38398, "too small"},
                      ProblemCase{"HugeFrameInSmallField", 32767, 32767, 0x7FFE0000, "too small"},
                      // A movie track's size holds at most 32767 pixels a side.
                      ProblemCase{"Width32768", 32768, 1, 65536, "at most 32767 pixels a side"},
                      ProblemCase{"Height32768", 1, 32768, 65536, "at most 32767 pixels a side"},
                      ProblemCase{"Sides65535", 65535, 65535, 0xFFFFFFFE, "65535 x 65535"},
                      ProblemCase{"Sides32767", 32767, 2, 4 * 32767, nullptr},
                      ProblemCase{"RateNaN", 16, 16, 512, "nan", std::nan("")},
                      ProblemCase{"RateInfinite", 16, 16, 512, "inf", HUGE_VAL},
                      ProblemCase{"RateNegative", 16, 16, 512, "-2", -2.0},
                      // Plausible, though too slow or too fast to convert.
                      ProblemCase{"RateZero", 16, 16, 512, nullptr, 0.0},
                      ProblemCase{"RateHuge", 16, 16, 512, nullptr, 1e30},
                      ProblemCase{"ExactlyThePixels", 160, 120, 38400, nullptr},
                      ProblemCase{"FurtherData", 100, 75, 15000, nullptr}),
    [](const auto& info) { return info.param.name; });

// The engine's file-type recognition reads the same rules from the bytes.
TEST_P(ClipHeaderCheck, AreTheRulesOfTheEnginesRecognition) {
    const ProblemCase& c = GetParam();
    TestClipSpec spec{c.width, c.height, 1, c.frameRate, c.frameByteCount, 0};
    const std::vector<std::uint8_t> header = TestClipHeader(spec);
    // Acceptance alone is compared here, not which fault is reported.
    EXPECT_EQ(CheckClipHeaderBytes(header.data()) == ClipHeaderFault::kNone,
              c.problemMentions == nullptr);
}

// The text must not round: six significant digits would turn 0.9999999 into "1" and hide why a
// rate differs from a whole one.
TEST(FrameRateText, ShowsTheRateAsItIs) {
    EXPECT_EQ(FrameRateText(0.9999999), "0.9999999");
    EXPECT_EQ(FrameRateText(15.0), "15");
    EXPECT_EQ(FrameRateText(29.97), "29.97");
    EXPECT_EQ(FrameRateText(1e30), "1e+30");
}

struct WholeFramesCase {
    const char* name;
    std::uint32_t frameByteCount;
    std::uint32_t frameCount;
    std::uint64_t fileLength;
    std::uint32_t wholeFrames;
};

class WholeFrames : public ::testing::TestWithParam<WholeFramesCase> {};

TEST_P(WholeFrames, CountsOnlyRecordsTheFileHolds) {
    const WholeFramesCase& c = GetParam();
    ClipHeader h;
    h.width = 10;
    h.height = 10;
    h.frameByteCount = c.frameByteCount;
    h.frameCount = c.frameCount;
    EXPECT_EQ(WholeClipFrames(h, c.fileLength), c.wholeFrames);
}

// A 200-byte frame fills a 512-byte record with 312 bytes of filler. The last frame counts once
// its 200 bytes are there, so 1736 bytes hold three frames and 1735 hold two. The result is
// bounded by both the announced count and the file's length. A file shorter than the header must
// not make the subtraction wrap, and a record size of 0 must give 0 rather than a division by
// zero.
INSTANTIATE_TEST_SUITE_P(
    Files, WholeFrames,
    ::testing::Values(WholeFramesCase{"AllThere", 200, 3, 512 + 3 * 512, 3},
                      WholeFramesCase{"LastFillerMissing", 200, 3, 512 + 2 * 512 + 200, 3},
                      WholeFramesCase{"LastFrameOneByteShort", 200, 3, 512 + 2 * 512 + 199, 2},
                      WholeFramesCase{"HeaderOnly", 200, 3, 512, 0},
                      WholeFramesCase{"NoFramesAnnounced", 200, 0, 512 + 3 * 512, 0},
                      WholeFramesCase{"MoreInFileThanAnnounced", 200, 2, 512 + 9 * 512, 2},
                      WholeFramesCase{"HostileCount", 200, 0xFFFFFFFF, 512 + 5 * 512, 5},
                      WholeFramesCase{"ShorterThanHeader", 200, 3, 100, 0},
                      WholeFramesCase{"EmptyRecords", 0, 3, 4096, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
