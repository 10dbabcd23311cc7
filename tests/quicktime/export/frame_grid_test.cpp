// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/frame_grid.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks how frames with arbitrary times are laid onto slots of a constant period, and how that
// period is chosen. A case's frames go through FrameGrid in order, and the answers are spelled out
// as a string with one letter per slot, which is compared with the expected one. Both the fill
// callback and the placed frames advance the same slot counter, so a skipped, repeated or
// misordered slot fails too.
struct GridCase {
    const char* name;
    TimeValue64 period;
    std::vector<ShownFrame> frames;  // movieStart and movieDuration matter
    TimeValue64 end;
    // One letter per slot: the frame's index, '=' the frame before again,
    // '-' black.
    std::string slots;
};

// By name: gtest's fallback prints the struct's bytes, padding included.
void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

ShownFrame At(TimeValue64 start, TimeValue64 duration) { return {0, 0, start, duration}; }

class FrameGridCase : public testing::TestWithParam<GridCase> {};

TEST_P(FrameGridCase, PutsEachFrameInTheSlotOfItsTime) {
    const GridCase& c = GetParam();
    FrameGrid grid(c.period);
    std::string slots;
    std::int64_t expectedSlot = 0;
    const FrameGrid::Fill fill = [&](std::int64_t slot, bool held) {
        EXPECT_EQ(slot, expectedSlot++);
        slots += held ? '=' : '-';
        return noErr;
    };
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        // Place leaves this negative when the frame gets no slot of its own.
        std::int64_t slot = -1;
        ASSERT_EQ(grid.Place(c.frames[i].movieStart, c.frames[i].movieDuration, fill, slot), noErr);
        if (slot < 0) continue;
        EXPECT_EQ(slot, expectedSlot++);
        // One digit per frame, so a case can have at most ten frames.
        slots += char('0' + i);
    }
    // Slots after the last frame are reported only here: with period 20 and end 160, the string
    // must reach 8 letters.
    ASSERT_EQ(grid.FillTo(c.end, fill), noErr);
    EXPECT_EQ(slots, c.slots);
}

// A start of 25 rounds to slot 1 (1.25), already taken by the frame at 20, so index 2 is missing
// from "013". In "0==" the frame at 5 is dropped likewise, yet its time up to 60 shows as repeats,
// not black. In "01-" the last frame ends at 49, which rounds to slot 2, so that slot is black.
const GridCase kGridCases[] = {
    {"OneFramePerSlot", 20, {At(0, 20), At(20, 20), At(40, 20)}, 60, "012"},
    {"EmptySegmentsAreBlack", 20, {At(40, 20), At(100, 20)}, 160, "--0--1--"},
    {"ALongFrameIsRepeated", 20, {At(0, 60), At(60, 20)}, 80, "0==1"},
    {"AShortFrameInATakenSlotIsDropped",
     20,
     {At(0, 20), At(20, 5), At(25, 15), At(40, 20)},
     60,
     "013"},
    {"AFrameStartingInATakenSlotGoesOnAfterIt", 20, {At(0, 10), At(5, 55)}, 60, "0=="},
    {"TimesRoundToTheNearestSlot", 20, {At(9, 20), At(29, 20)}, 60, "01-"},
};

INSTANTIATE_TEST_SUITE_P(Export, FrameGridCase, testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The commonest duration wins, not the mean: one frame of 600 among three of 20 still gives 20,
// where the mean would be 165.
TEST(NominalFramePeriod, IsTheDurationMostFramesLastWithinBounds) {
    EXPECT_EQ(NominalFramePeriod({At(0, 600), At(600, 20), At(620, 20), At(640, 20)}, 600), 20);
    EXPECT_EQ(NominalFramePeriod({At(0, 1), At(1, 1)}, 600), 5);  // at most 120 a second
    EXPECT_EQ(NominalFramePeriod({}, 600), 40);                   // 15 a second by default
    EXPECT_EQ(NominalFramePeriod({At(0, 1)}, 15), 1);
}

}  // namespace
