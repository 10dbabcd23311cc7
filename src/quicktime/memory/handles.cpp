// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/memory/handles.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "quicktime/memory/mem_error.h"

namespace {

thread_local OSErr lastMemError = noErr;

OSErr Report(OSErr err) { return SetMemError(err); }

// What the table knows of each block besides its master pointer.
struct BlockInfo {
    Size size = 0;
    Size capacity = 0;  // bytes allocated; a locked block grows only within it
    bool inUse = false;
    bool locked = false;
};

constexpr std::size_t kSlotsPerChunk = 1024;
// Released slots wait this long before reuse, so a stale handle reads as
// released for a good while.
constexpr std::size_t kQuarantine = 4096;

struct Chunk {
    Ptr masters[kSlotsPerChunk] = {};
    BlockInfo infos[kSlotsPerChunk];
};

class HandleTable {
  public:
    std::mutex mutex;

    // Finds the slot of a handle in use; false for a released slot and for
    // any value that is not a slot at all (`isSlot` tells them apart).
    bool Find(Handle handle, BlockInfo*& info, bool* isSlot = nullptr) {
        if (isSlot != nullptr) *isSlot = false;
        if (handle == nullptr) return false;
        const auto address = reinterpret_cast<std::uintptr_t>(handle);
        auto it = chunks_.upper_bound(address);
        if (it == chunks_.begin()) return false;
        --it;
        Chunk& chunk = *it->second;
        const auto base = reinterpret_cast<std::uintptr_t>(&chunk.masters[0]);
        if (address >= base + sizeof(chunk.masters)) return false;
        if ((address - base) % sizeof(Ptr) != 0) return false;
        const std::size_t index = (address - base) / sizeof(Ptr);
        info = &chunk.infos[index];
        if (isSlot != nullptr) *isSlot = true;
        return info->inUse;
    }

    Handle TakeSlot(BlockInfo*& info) {
        if (released_.size() > kQuarantine) {
            Handle handle = released_.front();
            released_.pop_front();
            LocateInfo(handle, info);
            return handle;
        }
        if (chunks_.empty() || nextFree_ == kSlotsPerChunk) {
            auto chunk = std::make_unique<Chunk>();
            newest_ = chunk.get();
            chunks_.emplace(reinterpret_cast<std::uintptr_t>(&chunk->masters[0]), std::move(chunk));
            nextFree_ = 0;
        }
        info = &newest_->infos[nextFree_];
        return &newest_->masters[nextFree_++];
    }

    void Release(Handle handle) { released_.push_back(handle); }

    template <typename F>
    void ForEachInUse(F f) {
        for (auto& [base, chunk] : chunks_)
            for (std::size_t i = 0; i < kSlotsPerChunk; ++i)
                if (chunk->infos[i].inUse) f(&chunk->masters[i], chunk->infos[i]);
    }

  private:
    void LocateInfo(Handle handle, BlockInfo*& info) {
        const auto address = reinterpret_cast<std::uintptr_t>(handle);
        auto it = --chunks_.upper_bound(address);
        info = &it->second->infos[(address - it->first) / sizeof(Ptr)];
    }

    std::map<std::uintptr_t, std::unique_ptr<Chunk>> chunks_;
    Chunk* newest_ = nullptr;
    std::size_t nextFree_ = 0;
    std::deque<Handle> released_;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;  // lives as long as any handle may
    return *table;
}

// A block of at least one byte, so that a block of size 0 still has a
// non-null master pointer.
Ptr AllocateBlock(Size size, bool clear) {
    const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 1;
    return static_cast<Ptr>(clear ? std::calloc(bytes, 1) : std::malloc(bytes));
}

Handle MakeHandle(Size size, bool clear) {
    if (size < 0) {
        Report(paramErr);
        return nullptr;
    }
    Ptr block = AllocateBlock(size, clear);
    if (block == nullptr) {
        Report(memFullErr);
        return nullptr;
    }
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    BlockInfo* info = nullptr;
    Handle handle = table.TakeSlot(info);
    *handle = block;
    *info = BlockInfo{size, size, true, false};
    Report(noErr);
    return handle;
}

// Looks the handle up and reports why it cannot be used; null info then.
BlockInfo* Lookup(Handle handle) {
    BlockInfo* info = nullptr;
    bool isSlot = false;
    if (!Table().Find(handle, info, &isSlot)) {
        Report(handle == nullptr || isSlot ? nilHandleErr : memWZErr);
        return nullptr;
    }
    if (*handle == nullptr) {
        Report(nilHandleErr);
        return nullptr;
    }
    return info;
}

}  // namespace

Handle NewHandle(Size size) {
    // Blocks are always zero-filled: a stale byte can never leak into a
    // record that a caller forgot to fill.
    return MakeHandle(size, true);
}

Handle NewHandleClear(Size size) { return MakeHandle(size, true); }

void DisposeHandle(Handle handle) {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    BlockInfo* info = nullptr;
    bool isSlot = false;
    if (!table.Find(handle, info, &isSlot)) {
        Report(handle == nullptr || isSlot ? nilHandleErr : memWZErr);
        return;
    }
    std::free(*handle);
    *handle = nullptr;
    *info = BlockInfo{};
    table.Release(handle);
    Report(noErr);
}

Size GetHandleSize(Handle handle) {
    std::lock_guard lock(Table().mutex);
    BlockInfo* info = Lookup(handle);
    if (info == nullptr) return 0;
    Report(noErr);
    return info->size;
}

void SetHandleSize(Handle handle, Size size) {
    std::lock_guard lock(Table().mutex);
    BlockInfo* info = Lookup(handle);
    if (info == nullptr) return;
    if (size < 0) {
        Report(paramErr);
        return;
    }
    if (size <= info->capacity) {
        if (size > info->size) std::memset(*handle + info->size, 0, size - info->size);
        info->size = size;
        Report(noErr);
        return;
    }
    if (info->locked) {
        Report(memLockedErr);
        return;
    }
    // Always a new address when growing: a caller holding on to the old one
    // shows up at once instead of by chance.
    Ptr grown = AllocateBlock(size, true);
    if (grown == nullptr) {
        Report(memFullErr);
        return;
    }
    std::memcpy(grown, *handle, static_cast<std::size_t>(info->size));
    std::free(*handle);
    *handle = grown;
    info->size = size;
    info->capacity = size;
    Report(noErr);
}

void HLock(Handle handle) {
    std::lock_guard lock(Table().mutex);
    if (BlockInfo* info = Lookup(handle)) {
        info->locked = true;
        Report(noErr);
    }
}

void HUnlock(Handle handle) {
    std::lock_guard lock(Table().mutex);
    if (BlockInfo* info = Lookup(handle)) {
        info->locked = false;
        Report(noErr);
    }
}

std::int8_t HGetState(Handle handle) {
    std::lock_guard lock(Table().mutex);
    BlockInfo* info = Lookup(handle);
    if (info == nullptr) return 0;
    Report(noErr);
    return info->locked ? std::int8_t(0x80) : std::int8_t(0);
}

void HSetState(Handle handle, std::int8_t state) {
    std::lock_guard lock(Table().mutex);
    if (BlockInfo* info = Lookup(handle)) {
        info->locked = (state & 0x80) != 0;
        Report(noErr);
    }
}

bool IsHandleValid(Handle handle) {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    BlockInfo* info = nullptr;
    return table.Find(handle, info) && *handle != nullptr;
}

void CompactMem() {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.ForEachInUse([](Handle handle, BlockInfo& info) {
        if (info.locked || *handle == nullptr) return;
        Ptr moved = AllocateBlock(info.size, false);
        if (moved == nullptr) return;  // it simply stays where it is
        std::memcpy(moved, *handle, static_cast<std::size_t>(info.size));
        // Old bytes are scrambled so that a stale pointer reads garbage.
        std::memset(*handle, 0xDB, static_cast<std::size_t>(info.size));
        std::free(*handle);
        *handle = moved;
        info.capacity = info.size;
    });
    Report(noErr);
}

OSErr PtrToHand(const void* source, Handle* destination, Size size) {
    if (destination == nullptr || (source == nullptr && size > 0)) return Report(paramErr);
    *destination = nullptr;
    Handle handle = MakeHandle(size, false);
    if (handle == nullptr) return MemError();
    if (size > 0) std::memcpy(*handle, source, static_cast<std::size_t>(size));
    *destination = handle;
    return Report(noErr);
}

OSErr HandToHand(Handle* handle) {
    if (handle == nullptr) return Report(paramErr);
    const Size size = GetHandleSize(*handle);
    if (MemError() != noErr) return MemError();
    Handle copy = MakeHandle(size, false);
    if (copy == nullptr) return MemError();
    std::memcpy(*copy, **handle, static_cast<std::size_t>(size));
    *handle = copy;
    return Report(noErr);
}

OSErr PtrAndHand(const void* source, Handle handle, Size size) {
    if (size < 0 || (source == nullptr && size > 0)) return Report(paramErr);
    const Size old = GetHandleSize(handle);
    if (MemError() != noErr) return MemError();
    SetHandleSize(handle, old + size);
    if (MemError() != noErr) return MemError();
    if (size > 0) std::memcpy(*handle + old, source, static_cast<std::size_t>(size));
    return Report(noErr);
}

OSErr MemError() { return lastMemError; }

OSErr SetMemError(OSErr err) {
    lastMemError = err;
    return err;
}

void RecordMemError(OSErr err) { lastMemError = err; }
