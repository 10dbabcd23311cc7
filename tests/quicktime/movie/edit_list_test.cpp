// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/edit_list.h"

#include <gtest/gtest.h>

namespace {

// Movie scale 600, media scale 30: 20 movie units per media unit.
constexpr TimeScale kMovie = 600;
constexpr TimeScale kMedia = 30;

// One segment starting at media time 0 at normal speed. An Edit holds its length in movie units,
// then its start in media units, then its rate.
EditList Whole(TimeValue64 movieUnits) {
    EditList list;
    list.Append(Edit{movieUnits, 0, fixed1});
    return list;
}

// The start and duration are in movie units, as are the segment lengths expected back. Media
// starts are in media units.
struct DeleteCase {
    const char* name;
    TimeValue64 start, duration;
    std::vector<Edit> expected;
};

class EditListDelete : public testing::TestWithParam<DeleteCase> {};

TEST_P(EditListDelete, LeavesTheSegmentsAroundTheRange) {
    EditList list = Whole(600);  // 1 s: media 0..30
    ASSERT_EQ(list.Delete(GetParam().start, GetParam().duration, kMovie, kMedia), noErr);
    EXPECT_EQ(list.edits(), GetParam().expected);
}

// In "Middle", cutting 200 to 400 leaves a second piece that starts at media time 400 / 20 = 20.
// "PastTheEnd" asks for 500 to 1500, but only the 100 units that exist are removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditListDelete,
    testing::Values(DeleteCase{"Head", 0, 200, {Edit{400, 10, fixed1}}},
                    DeleteCase{"Tail", 400, 200, {Edit{400, 0, fixed1}}},
                    DeleteCase{"Middle", 200, 200, {Edit{200, 0, fixed1}, Edit{200, 20, fixed1}}},
                    DeleteCase{"Everything", 0, 600, {}},
                    DeleteCase{"PastTheEnd", 500, 1000, {Edit{500, 0, fixed1}}},
                    DeleteCase{"Nothing", 100, 0, {Edit{600, 0, fixed1}}}),
    [](const auto& info) { return info.param.name; });

TEST(EditList, InsertSplitsTheSegmentAndMovesTheRestLater) {
    EditList list = Whole(600);
    // The split falls at movie time 200, so the later piece resumes at media time 200 / 20 = 10
    // with the remaining 400 units.
    ASSERT_EQ(list.Insert(200, {Edit{100, 50, fixed1}}, kMovie, kMedia), noErr);
    std::vector<Edit> expected{Edit{200, 0, fixed1}, Edit{100, 50, fixed1}, Edit{400, 10, fixed1}};
    EXPECT_EQ(list.edits(), expected);
    EXPECT_EQ(list.Duration(), 700);
}

TEST(EditList, InsertPastTheEndPadsWithAnEmptySegment) {
    EditList list = Whole(600);
    // The gap from 600 to 900 becomes a 300-unit segment with media start -1, which marks time
    // that shows no media.
    ASSERT_EQ(list.Insert(900, {Edit{100, 0, fixed1}}, kMovie, kMedia), noErr);
    std::vector<Edit> expected{Edit{600, 0, fixed1}, Edit{300, -1, fixed1}, Edit{100, 0, fixed1}};
    EXPECT_EQ(list.edits(), expected);
}

TEST(EditList, DeleteThenReinsertRestoresOneSegment) {
    // Cut and paste back at the same place is what undo-free editing does:
    // the pieces join again into the original segment.
    EditList list = Whole(600);
    std::vector<Edit> cut = list.Copy(200, 200, kMovie, kMedia);
    ASSERT_EQ(list.Delete(200, 200, kMovie, kMedia), noErr);
    // The pieces are 200 units each with media starts 0, 10 and 20. Each starts where the one
    // before ends, so they can merge into one.
    ASSERT_EQ(list.Insert(200, cut, kMovie, kMedia), noErr);
    EXPECT_EQ(list.edits(), Whole(600).edits());
}

TEST(EditList, CopyCutsTheSegmentsToTheRange) {
    EditList list;
    list.Append(Edit{300, 0, fixed1});
    list.Append(Edit{300, -1, fixed1});
    list.Append(Edit{300, 15, fixed1});
    std::vector<Edit> expected{Edit{100, 10, fixed1}, Edit{300, -1, fixed1}, Edit{100, 15, fixed1}};
    // The range runs from 200 to 700. It enters the first segment 200 units in, hence media start
    // 10, and takes the first 100 units of the third.
    EXPECT_EQ(list.Copy(200, 500, kMovie, kMedia), expected);
}

TEST(EditList, MapsMovieTimeToMediaTime) {
    EditList list;
    list.Append(Edit{200, -1, fixed1});
    list.Append(Edit{400, 10, 2 * fixed1});  // double speed
    TimeValue64 media = -5;
    EXPECT_FALSE(list.MediaTimeAt(100, kMovie, kMedia, media));
    // Time 300 is 100 units into the second segment, which is 5 media units at normal speed and 10
    // at double, added to the start of 10.
    ASSERT_TRUE(list.MediaTimeAt(300, kMovie, kMedia, media));
    EXPECT_EQ(media, 10 + 2 * 5);
    // The segments cover 200 + 400 = 600 units and the end is exclusive, so 600 itself maps to
    // nothing.
    EXPECT_FALSE(list.MediaTimeAt(600, kMovie, kMedia, media));
}

TEST(EditList, RefusesNegativeTimes) {
    EditList list = Whole(600);
    EXPECT_EQ(list.Insert(-1, {}, kMovie, kMedia), paramErr);
    EXPECT_EQ(list.Delete(-1, 5, kMovie, kMedia), paramErr);
    EXPECT_EQ(list.edits(), Whole(600).edits());
}

}  // namespace
