// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/memory/pointers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks that pointer blocks know their size, start zeroed on request and refuse negative sizes,
// and that moves between overlapping ranges copy correctly.
TEST(Pointers, KeepTheirSizeAndClearWhenAsked) {
    Ptr p = NewPtrClear(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetPtrSize(p), 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0);
    DisposePtr(p);
    DisposePtr(nullptr);
    EXPECT_EQ(NewPtr(-1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
}

TEST(Pointers, BlockMoveCopiesOverlappingRanges) {
    char text[] = "abcdefgh";
    // "abcd" lands on "cdef". A plain front-to-back copy would reread bytes already overwritten
    // and give "abababgh".
    BlockMoveData(text, text + 2, 4);
    EXPECT_STREQ(text, "ababcdgh");
    BlockMove(text + 2, text, 4);
    EXPECT_STREQ(text, "abcdcdgh");
    BlockMoveData(text, text + 1, -3);  // nothing
    EXPECT_STREQ(text, "abcdcdgh");
}

}  // namespace
