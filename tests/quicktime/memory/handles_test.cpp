// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/memory/handles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A block laid out like the program's window record: a tag at a fixed
// place, read through the handle each time.
constexpr Size kRecordSize = 300;
constexpr std::uint32_t kTag = 0x5064726C;

// Dereferences the handle on each call, so it finds the tag at bytes 280 to 283 even after the
// block has moved. The memcpy avoids any need for the block to be aligned for a 32-bit read.
std::uint32_t TagOf(Handle h) {
    std::uint32_t tag = 0;
    std::memcpy(&tag, *h + 280, sizeof(tag));
    return tag;
}

TEST(Handles, NewHandleClearGivesAZeroFilledBlockOfTheSize) {
    Handle h = NewHandleClear(kRecordSize);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemError(), noErr);
    ASSERT_NE(*h, nullptr);
    EXPECT_EQ(GetHandleSize(h), kRecordSize);
    for (Size i = 0; i < kRecordSize; ++i) ASSERT_EQ((*h)[i], 0) << i;
    DisposeHandle(h);
    EXPECT_EQ(MemError(), noErr);
}

TEST(Handles, ASizeOfZeroStillHasABlock) {
    Handle h = NewHandle(0);
    ASSERT_NE(h, nullptr);
    // An empty block still has a master pointer that is not null. That keeps it distinct from a
    // released handle, whose master pointer reads as null.
    EXPECT_NE(*h, nullptr);
    EXPECT_TRUE(IsHandleValid(h));
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(h);
}

TEST(Handles, ANegativeSizeIsRefused) {
    EXPECT_EQ(NewHandleClear(-1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
}

TEST(Handles, AReleasedHandleReadsAsNoBlockAndIsRefused) {
    Handle h = NewHandleClear(16);
    ASSERT_NE(h, nullptr);
    DisposeHandle(h);
    // The master pointer stays readable and null, so a stale handle held by
    // a window reads as "no record".
    EXPECT_EQ(*h, nullptr);
    EXPECT_FALSE(IsHandleValid(h));
    // The size alone cannot tell a released handle from an empty block, as both give 0. The error
    // code read next does.
    EXPECT_EQ(GetHandleSize(h), 0);
    EXPECT_EQ(MemError(), nilHandleErr);
    DisposeHandle(h);  // twice: refused, not a double free
    EXPECT_NE(MemError(), noErr);
}

TEST(Handles, AReleasedSlotIsNotHandedOutAgainSoon) {
    Handle first = NewHandleClear(8);
    ASSERT_NE(first, nullptr);
    DisposeHandle(first);
    std::vector<Handle> later;
    // The new handles are all kept until the end, so each needs its own slot and the released one
    // must stay out of use for 2000 allocations. If it came back early, a stale copy of the first
    // handle would name somebody else's block.
    for (int i = 0; i < 2000; ++i) {
        later.push_back(NewHandleClear(8));
        ASSERT_NE(later.back(), first);
    }
    for (Handle h : later) DisposeHandle(h);
}

TEST(Handles, ValuesThatWereNeverHandlesAreRefusedWithoutBeingRead) {
    Ptr notAHandle[1] = {nullptr};
    char bytes[64] = {};
    Handle inside = NewHandleClear(8);
    ASSERT_NE(inside, nullptr);
    // One candidate is an arbitrary number that need not be mapped memory, so validation has to
    // decide from the value itself before any dereference.
    const Handle candidates[] = {
        reinterpret_cast<Handle>(notAHandle), reinterpret_cast<Handle>(bytes),
        reinterpret_cast<Handle>(static_cast<std::uintptr_t>(0x12345678)),  // a window handle value
        reinterpret_cast<Handle>(reinterpret_cast<char*>(inside) + 1),  // misaligned into the table
    };
    for (Handle h : candidates) {
        EXPECT_FALSE(IsHandleValid(h));
        EXPECT_EQ(GetHandleSize(h), 0);
        // A value that never was a handle reports memWZErr, while a released one reports
        // nilHandleErr. Callers can tell the two apart.
        EXPECT_EQ(MemError(), memWZErr);
        HLock(h);
        EXPECT_EQ(MemError(), memWZErr);
        DisposeHandle(h);
        EXPECT_EQ(MemError(), memWZErr);
    }
    EXPECT_FALSE(IsHandleValid(nullptr));
    DisposeHandle(inside);
}

TEST(Handles, UnlockedBlocksMoveButKeepTheirBytesThroughTheHandle) {
    Handle h = NewHandleClear(kRecordSize);
    ASSERT_NE(h, nullptr);
    std::memcpy(*h + 280, &kTag, sizeof(kTag));
    const Ptr before = *h;
    // Any raw pointer taken from an unlocked handle is stale after this call. The old address is
    // kept only for comparison and is never read through.
    CompactMem();
    EXPECT_NE(*h, before);
    EXPECT_EQ(TagOf(h), kTag);
    DisposeHandle(h);
}

TEST(Handles, LockedBlocksStayPut) {
    Handle h = NewHandleClear(kRecordSize);
    ASSERT_NE(h, nullptr);
    HLock(h);
    EXPECT_EQ(HGetState(h), std::int8_t(0x80));
    const Ptr before = *h;
    CompactMem();
    EXPECT_EQ(*h, before);
    // Growing a locked block past its room would move it: refused, unchanged.
    SetHandleSize(h, kRecordSize * 4);
    EXPECT_EQ(MemError(), memLockedErr);
    // The refused call asked for 1200 bytes. Both the size of 300 and the address must survive it.
    EXPECT_EQ(GetHandleSize(h), kRecordSize);
    EXPECT_EQ(*h, before);
    // Shrinking stays in place.
    SetHandleSize(h, 10);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(*h, before);
    HUnlock(h);
    EXPECT_EQ(HGetState(h), 0);
    DisposeHandle(h);
}

TEST(Handles, OneUnlockUndoesSeveralLocks) {
    Handle h = NewHandleClear(4);
    ASSERT_NE(h, nullptr);
    HLock(h);
    HLock(h);
    // Locking is a flag and not a count, so after two locks a single unlock leaves the block free
    // to move.
    HUnlock(h);
    EXPECT_EQ(HGetState(h), 0);
    HSetState(h, std::int8_t(0x80));
    EXPECT_EQ(HGetState(h), std::int8_t(0x80));
    DisposeHandle(h);  // a locked block may be released
    EXPECT_EQ(MemError(), noErr);
}

TEST(Handles, ResizingKeepsTheBytesAndZeroesTheNewOnes) {
    Handle h = NewHandleClear(4);
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, "abcd", 4);
    SetHandleSize(h, 2);
    SetHandleSize(h, 4);  // the two bytes given back read as zero again
    // Of "abcd" only "ab" survives the cut to 2 bytes. Growing back to 4 must not bring "cd" into
    // view again.
    EXPECT_EQ(std::memcmp(*h, "ab\0\0", 4), 0);
    SetHandleSize(h, 1000);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 1000);
    EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
    for (int i = 2; i < 1000; ++i) ASSERT_EQ((*h)[i], 0);
    SetHandleSize(h, -5);
    EXPECT_EQ(MemError(), paramErr);
    EXPECT_EQ(GetHandleSize(h), 1000);
    DisposeHandle(h);
}

TEST(Handles, HandlesFromBytes) {
    Handle h = nullptr;
    ASSERT_EQ(PtrToHand("settings", &h, 8), noErr);
    EXPECT_EQ(GetHandleSize(h), 8);
    // Appends to the existing block: 8 bytes plus 1 make 9. The lengths leave out the terminating
    // zero, hence memcmp rather than a string compare.
    ASSERT_EQ(PtrAndHand("!", h, 1), noErr);
    EXPECT_EQ(std::memcmp(*h, "settings!", 9), 0);
    // The variable starts as the same handle, and HandToHand replaces it with a handle to a new
    // block. From then on there are two blocks, each needing its own release.
    Handle copy = h;
    ASSERT_EQ(HandToHand(&copy), noErr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(std::memcmp(*copy, "settings!", 9), 0);
    DisposeHandle(h);
    DisposeHandle(copy);
    EXPECT_EQ(PtrToHand("x", nullptr, 1), paramErr);
    Handle released = h;
    EXPECT_EQ(HandToHand(&released), nilHandleErr);
}

}  // namespace
