// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/memory/user_data_handles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "quicktime/movie/movies.h"

namespace {

// Sends a four-byte item into a movie's user data through one handle and reads it back through
// another. The source handle is released in between, so the item must have been copied.
TEST(UserDataHandles, ItemsGoInAndComeOutThroughHandles) {
    Movie movie = NewMovie(newMovieActive);
    UserData data = GetMovieUserData(movie);
    Handle location = nullptr;
    const unsigned char wloc[] = {0x00, 0x64, 0x00, 0xC8};
    ASSERT_EQ(PtrToHand(wloc, &location, 4), noErr);
    ASSERT_EQ(AddUserData(data, location, FOUR_CC("WLOC")), noErr);
    DisposeHandle(location);

    // Starts empty, so the size of 4 checked below comes from GetUserData resizing the handle to
    // fit the item.
    Handle out = NewHandle(0);
    ASSERT_EQ(GetUserData(data, out, FOUR_CC("WLOC"), 1), noErr);
    ASSERT_EQ(GetHandleSize(out), 4);
    EXPECT_EQ(std::memcmp(*out, wloc, 4), 0);
    EXPECT_EQ(GetUserData(data, out, FOUR_CC("play"), 1), userDataItemNotFound);
    EXPECT_EQ(GetUserData(data, location, FOUR_CC("WLOC"), 1), paramErr) << "a released handle";
    DisposeHandle(out);
    DisposeMovie(movie);
}

}  // namespace
