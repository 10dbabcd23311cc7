// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/service_status.h"

// Relocatable memory blocks reached through handles. A handle is the
// address of a master pointer, and the master pointer holds the block's
// current address: the block may move whenever it is unlocked and the
// engine runs (a resize, CompactMem), so callers go through the handle each
// time and keep no pointer into an unlocked block across engine calls.
//
// Master pointers live in a table that is never freed. Releasing a handle
// sets its master pointer to null and keeps the slot out of use for a long
// while, so a released handle still reads as "no block" and is not soon
// handed out again for another block. Every operation looks the handle up
// in that table first: a value that was never a handle is refused, never
// dereferenced.

using Ptr = char*;
using Handle = char**;
using Size = long;

// A zero-filled block of `size` bytes (0 is allowed and still has a block);
// null with MemError -108 when memory runs out, -50 for a negative size.
[[nodiscard]] Handle NewHandle(Size size);
[[nodiscard]] Handle NewHandleClear(Size size);

// Releases the block, locked or not. A null, released or foreign handle
// sets MemError and does nothing else.
void DisposeHandle(Handle handle);

// The block's size; 0 with MemError -109 for a released handle, -111 for a
// value that is not a handle.
Size GetHandleSize(Handle handle);

// Resizes the block, keeping its bytes (new bytes are zero). An unlocked
// block may move; a locked one grows only within the room it already has,
// else MemError -117 and nothing changes.
void SetHandleSize(Handle handle, Size size);

// Locking: a locked block does not move. Not counted: one HUnlock undoes
// any number of HLocks.
void HLock(Handle handle);
void HUnlock(Handle handle);

// 0x80 when locked, else 0 (the other bits are always 0).
std::int8_t HGetState(Handle handle);
void HSetState(Handle handle, std::int8_t state);

// True for a handle of this engine whose block is present (master pointer
// non-null). Safe on any value, including released handles and values that
// were never handles.
bool IsHandleValid(Handle handle);

// Moves every unlocked block to a new address, as a compaction of the heap
// would; locked blocks stay. Lets tests show that no caller keeps a stale
// pointer into an unlocked block.
void CompactMem();

// Handles from bytes: a new handle holding a copy of `size` bytes; the
// handle itself copied; bytes appended to a handle.
[[nodiscard]] OSErr PtrToHand(const void* source, Handle* destination, Size size);
[[nodiscard]] OSErr HandToHand(Handle* handle);
[[nodiscard]] OSErr PtrAndHand(const void* source, Handle handle, Size size);

// The result of the last memory operation on this thread.
[[nodiscard]] OSErr MemError();
