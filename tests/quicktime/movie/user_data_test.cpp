// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "quicktime/movie/movies.h"

namespace {

// Checks the typed byte items a movie carries: how they are counted, read, replaced, added and
// removed. The fixture makes a fresh movie for each test and disposes of it afterwards, so items
// added in one test do not reach the next. Tests fill the list through Add, then work on what
// GetMovieUserData returns.
class UserDataTest : public testing::Test {
  protected:
    void SetUp() override { movie = NewMovie(newMovieActive); }
    void TearDown() override { DisposeMovie(movie); }
    // A failed ASSERT_EQ returns from this helper alone: the test is marked failed, but its body
    // goes on.
    void Add(OSType type, std::vector<std::uint8_t> bytes) {
        ASSERT_EQ(AddUserDataBytes(GetMovieUserData(movie), bytes.data(),
                                   static_cast<long>(bytes.size()), type),
                  noErr);
    }
    Movie movie = nullptr;
};

TEST_F(UserDataTest, ItemsOfATypeAreNumberedFromOneAndIndexZeroIsTheFirst) {
    Add(FOUR_CC("LOOP"), {0, 0, 0, 1});
    Add(FOUR_CC("WLOC"), {0, 100, 0, 200});
    Add(FOUR_CC("LOOP"), {0, 0, 0, 5});
    UserData ud = GetMovieUserData(movie);
    EXPECT_EQ(CountUserDataType(ud, FOUR_CC("LOOP")), 2);
    std::uint8_t loop[4] = {};
    ASSERT_EQ(GetUserDataItem(ud, loop, 4, FOUR_CC("LOOP"), 0), noErr);
    EXPECT_EQ(loop[3], 1);
    // Index 2 is the second LOOP although WLOC was added between the two: numbering counts items
    // of the asked type only.
    ASSERT_EQ(GetUserDataItem(ud, loop, 4, FOUR_CC("LOOP"), 2), noErr);
    EXPECT_EQ(loop[3], 5);
    EXPECT_EQ(GetUserDataItem(ud, loop, 4, FOUR_CC("LOOP"), 3), userDataItemNotFound);
}

TEST_F(UserDataTest, ReadingMoreThanTheItemHoldsIsRefused) {
    Add(FOUR_CC("play"), {1});
    std::uint8_t four[4] = {9, 9, 9, 9};
    EXPECT_EQ(GetUserDataItem(GetMovieUserData(movie), four, 4, FOUR_CC("play"), 0), paramErr);
    EXPECT_EQ(four[0], 9);
    EXPECT_EQ(GetUserDataItem(GetMovieUserData(movie), four, 1, FOUR_CC("play"), 0), noErr);
    EXPECT_EQ(four[0], 1);
}

TEST_F(UserDataTest, SetReplacesOrAppendsOneAndRemoveKeepsTheOrder) {
    Add(FOUR_CC("ctyp"), {'s', 't', 'n', 'a'});
    Add(FOUR_CC("play"), {0});
    UserData ud = GetMovieUserData(movie);
    std::uint8_t on = 1;
    ASSERT_EQ(SetUserDataItem(ud, &on, 1, FOUR_CC("play"), 1), noErr);
    ASSERT_EQ(SetUserDataItem(ud, &on, 1, FOUR_CC("play"), 2), noErr);  // one past: added
    // With two items held, 3 would be the next to append; 9 would leave a gap.
    EXPECT_EQ(SetUserDataItem(ud, &on, 1, FOUR_CC("play"), 9), userDataItemNotFound);
    EXPECT_EQ(CountUserDataType(ud, FOUR_CC("play")), 2);
    ASSERT_EQ(RemoveUserData(ud, FOUR_CC("ctyp"), 1), noErr);
    EXPECT_EQ(GetNextUserDataType(ud, 0), FOUR_CC("play"));
    // The walk over types starts from 0 and ends with 0, and two play items count as one step.
    EXPECT_EQ(GetNextUserDataType(ud, FOUR_CC("play")), 0u);
}

TEST(UserData, MissingUserDataIsAnArgumentError) {
    std::uint8_t b[4];
    EXPECT_EQ(GetUserDataItem(nullptr, b, 4, FOUR_CC("WLOC"), 0), paramErr);
    EXPECT_EQ(GetMovieUserData(nullptr), nullptr);
    EXPECT_EQ(GetMoviesError(), paramErr);
}

}  // namespace
