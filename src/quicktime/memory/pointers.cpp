// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/memory/pointers.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "quicktime/memory/mem_error.h"

namespace {

// Each block starts with its size, padded so that the caller's bytes are
// aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Lays a block out as header, then caller's bytes, and hands out the address after the header.
// With a 16-byte header, a request for 100 allocates 116 bytes and answers raw + 16.
Ptr MakePtr(Size size, bool clear) {
    if (size < 0) {
        RecordMemError(paramErr);
        return nullptr;
    }
    // The header keeps the request above zero even for size 0, so a null from the allocator means
    // memory ran out and an empty block still has an address.
    const std::size_t bytes = kHeader + static_cast<std::size_t>(size);
    void* raw = clear ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (raw == nullptr) {
        RecordMemError(memFullErr);
        return nullptr;
    }
    std::memcpy(raw, &size, sizeof(size));
    RecordMemError(noErr);
    return static_cast<Ptr>(raw) + kHeader;
}

}  // namespace

Ptr NewPtr(Size size) { return MakePtr(size, false); }

Ptr NewPtrClear(Size size) { return MakePtr(size, true); }

void DisposePtr(Ptr block) {
    // The allocator must get back the address it gave out, which lies one header before the
    // caller's.
    if (block != nullptr) std::free(block - kHeader);
    RecordMemError(noErr);
}

Size GetPtrSize(Ptr block) {
    if (block == nullptr) {
        RecordMemError(paramErr);
        return 0;
    }
    Size size = 0;
    // Reads what MakePtr stored. Unlike a handle, the address is not looked up first, so it must
    // come from NewPtr or NewPtrClear and not be released yet.
    std::memcpy(&size, block - kHeader, sizeof(size));
    RecordMemError(noErr);
    return size;
}

void BlockMoveData(const void* source, void* destination, Size count) {
    // A null address copies nothing either, and MemError keeps its earlier value.
    if (count > 0 && source != nullptr && destination != nullptr)
        std::memmove(destination, source, static_cast<std::size_t>(count));
}

void BlockMove(const void* source, void* destination, Size count) {
    BlockMoveData(source, destination, count);
}
