// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/memory/handles.h"

// Non-relocatable blocks: a plain address that stays put until released.

// A block of `size` bytes (zero-filled for NewPtrClear); null with MemError
// -108 when memory runs out, -50 for a negative size.
[[nodiscard]] Ptr NewPtr(Size size);
[[nodiscard]] Ptr NewPtrClear(Size size);
// Releases a block made by NewPtr; null is ignored.
void DisposePtr(Ptr block);
// The size asked for when the block was made.
Size GetPtrSize(Ptr block);

// Copies `count` bytes; the ranges may overlap. A negative count copies
// nothing.
void BlockMoveData(const void* source, void* destination, Size count);
void BlockMove(const void* source, void* destination, Size count);
