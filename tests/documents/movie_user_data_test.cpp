// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <string>
#include <vector>

#include "documents/controller_setup.h"
#include "documents/movie_user_data.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/movie/movies.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell_fixture.h"

// What a movie's user data asks of its window and controller.

namespace {

// Packs four characters with the first in the top byte, so "LOOP" becomes 0x4C4F4F50. Each one
// passes through std::uint8_t first, because plain char may be signed and a byte of 0x80 or more
// would otherwise set the bits above its own place. Characters after the fourth are not read.
OSType TypeOf(const char* t) {
    return OSType(std::uint8_t(t[0])) << 24 | OSType(std::uint8_t(t[1])) << 16 |
           OSType(std::uint8_t(t[2])) << 8 | std::uint8_t(t[3]);
}

void AddItem(Movie movie, const char* type, const std::vector<std::uint8_t>& bytes) {
    // A failed ASSERT_EQ returns from this helper only; the calling test runs on and shows the
    // lost item in its own expectations.
    ASSERT_EQ(
        SetUserDataItem(GetMovieUserData(movie), bytes.data(), long(bytes.size()), TypeOf(type), 0),
        noErr);
}

struct LoopCase {
    const char* name;
    std::vector<std::uint8_t> loop;  // empty: no 'LOOP' item
    bool looping;
    bool palindrome;
};

using UserDataTest = ShellTest;

TEST_F(UserDataTest, TheLoopItemSetsLoopingAndPalindrome) {
    // The rows with four bytes are read as one big-endian number, so {0, 0, 0, 5} is 5. Only 0 and
    // 1 turn looping on, and a two-byte item counts the same as none.
    const LoopCase cases[] = {
        {"zero loops", {0, 0, 0, 0}, true, false},
        {"one loops back and forth", {0, 0, 0, 1}, true, true},
        {"five does not loop", {0, 0, 0, 5}, false, false},
        {"a short item does not loop", {0, 1}, false, false},
        {"no item does not loop", {}, false, false},
    };
    Start();
    for (const LoopCase& row : cases) {
        SCOPED_TRACE(row.name);
        HWND window = OpenWindow(row.name);
        Movie movie = NewMovie(newMovieActive);
        // The box starts away from the origin so that its move can be seen: 250 - 10 = 240 and 340
        // - 20 = 320 stay as its size, while the corner goes to 0, 0.
        const MovieRect box{10, 20, 250, 340};
        SetMovieBox(movie, &box);
        // The item has to be in the user data before SetUpMovieController runs, since that call
        // turns it into the controller's looping state.
        if (!row.loop.empty()) AddItem(movie, "LOOP", row.loop);
        Record(window)->movie = movie;
        MovieController controller = SetUpMovieController(movie, window);
        ASSERT_NE(controller, nullptr);
        Record(window)->controller = controller;
        // Both answers start as the opposite of what the row expects, so an action that returned
        // noErr without writing its answer would fail here.
        bool looping = !row.looping;
        bool palindrome = !row.palindrome;
        ASSERT_EQ(MCDoAction(controller, mcActionGetLooping, &looping), noErr);
        ASSERT_EQ(MCDoAction(controller, mcActionGetLoopIsPalindrome, &palindrome), noErr);
        EXPECT_EQ(looping, row.looping);
        EXPECT_EQ(palindrome, row.palindrome);
        MovieRect moved{};
        GetMovieBox(movie, &moved);
        EXPECT_EQ(moved, (MovieRect{0, 0, 240, 320})) << "the box moves to the top left";
        bool keys = false;
        ASSERT_EQ(MCDoAction(controller, mcActionGetKeysEnabled, &keys), noErr);
        EXPECT_TRUE(keys);
        EXPECT_EQ(MCIsEditingEnabled(controller), 1);
    }
}

TEST_F(UserDataTest, AWindowWithoutRecordOrMovieGetsNoController) {
    Start();
    HWND window = OpenWindow("walk");
    EXPECT_EQ(SetUpMovieController(nullptr, window), nullptr);
    // This movie never enters a window's record, so the test disposes of it itself.
    Movie movie = NewMovie(newMovieActive);
    EXPECT_EQ(SetUpMovieController(movie, frameWindow), nullptr);
    DisposeMovie(movie);
}

struct PlaceCase {
    const char* name;
    std::vector<std::uint8_t> wloc;
    // The vertical place comes first, here and in the item's bytes.
    std::int16_t v, h;
    bool found;
};

TEST_F(UserDataTest, TheWlocItemPlacesTheWindowElseFiftyFifty) {
    Start();
    // Each coordinate is a signed big-endian 16-bit number: 0x0064 is 100, 0x00C8 is 200, and
    // 0xFFF6 is 65526 - 65536 = -10. An item cut off after the first coordinate is dropped as a
    // whole, so v is 50 and not 100.
    const PlaceCase cases[] = {
        {"given", {0x00, 0x64, 0x00, 0xC8}, 100, 200, true},
        {"negative", {0xFF, 0xF6, 0x00, 0x05}, -10, 5, true},
        {"short", {0x00, 0x64}, 50, 50, false},
        {"none", {}, 50, 50, false},
    };
    for (const PlaceCase& row : cases) {
        SCOPED_TRACE(row.name);
        Movie movie = NewMovie(newMovieActive);
        if (!row.wloc.empty()) AddItem(movie, "WLOC", row.wloc);
        Point place{};
        EXPECT_EQ(ReadWindowLocation(movie, &place) == noErr, row.found);
        EXPECT_EQ(place.v, row.v);
        EXPECT_EQ(place.h, row.h);
        DisposeMovie(movie);
    }
    Point place{};
    // Even the error for a null movie fills in the default place, so a caller may use the point
    // without looking at the status.
    EXPECT_EQ(ReadWindowLocation(nullptr, &place), -50);
    EXPECT_EQ(place, (Point{50, 50}));
}

TEST_F(UserDataTest, OnlyTheThreeSpecialControllerTypesKeepTheCursor) {
    Start();
    const struct {
        const char* ctyp;  // null: no item
        bool special;
    } cases[] = {{"stna", true},  {"qtvr", true},  {"STpn", true},
                 {"stpn", false}, {"play", false}, {nullptr, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.ctyp ? row.ctyp : "none");
        Movie movie = NewMovie(newMovieActive);
        if (row.ctyp) {
            const char* t = row.ctyp;
            AddItem(
                movie, "ctyp",
                {std::uint8_t(t[0]), std::uint8_t(t[1]), std::uint8_t(t[2]), std::uint8_t(t[3])});
            EXPECT_EQ(ReadControllerType(movie), TypeOf(t));
        } else {
            EXPECT_EQ(ReadControllerType(movie), FOUR_CC("????"));
        }
        EXPECT_EQ(HasSpecialControllerType(movie), row.special);
        DisposeMovie(movie);
    }
}

TEST_F(UserDataTest, ANonZeroPlayByteStartsTheMovie) {
    Start();
    Movie movie = NewMovie(newMovieActive);
    EXPECT_FALSE(ReadAutoPlay(movie));
    AddItem(movie, "play", {0});
    EXPECT_FALSE(ReadAutoPlay(movie));
    // Index 1 addresses the item added above, and the size of 1 leaves out the string literal's
    // closing zero.
    ASSERT_EQ(SetUserDataItem(GetMovieUserData(movie), "\x01", 1, FOUR_CC("play"), 1), noErr);
    EXPECT_TRUE(ReadAutoPlay(movie));
    EXPECT_FALSE(HasStreamingTrack(movie));
    DisposeMovie(movie);
}

}  // namespace
