// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/user_data.h"

namespace {
// Keeps typed items in one vector and numbers them by scanning from the front, so an index is
// worked out on each call and never stored. An index of 0 or below becomes 1 here before the scans
// count down to a match. Set goes through Find and falls back to Add, so a replaced item keeps its
// place and a new one goes last.
long Normalised(long index) { return index <= 0 ? 1 : index; }
}  // namespace

long UserDataList::Count(FourCharCode type) const {
    long n = 0;
    for (const UserDataItem& item : items_) n += item.type == type;
    return n;
}

const UserDataItem* UserDataList::Find(FourCharCode type, long index) const {
    long wanted = Normalised(index);
    for (const UserDataItem& item : items_)
        if (item.type == type && --wanted == 0) return &item;
    return nullptr;
}

void UserDataList::Add(FourCharCode type, std::vector<std::uint8_t> bytes) {
    items_.push_back(UserDataItem{type, std::move(bytes)});
}

OSErr UserDataList::Set(FourCharCode type, long index, std::vector<std::uint8_t> bytes) {
    long wanted = Normalised(index);
    if (auto* item = const_cast<UserDataItem*>(Find(type, wanted))) {
        item->bytes = std::move(bytes);
        return noErr;
    }
    // With two items of the type, index 3 appends and index 4 fails.
    if (wanted == Count(type) + 1) {
        Add(type, std::move(bytes));
        return noErr;
    }
    return userDataItemNotFound;
}

OSErr UserDataList::Remove(FourCharCode type, long index) {
    long wanted = Normalised(index);
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->type == type && --wanted == 0) {
            // Later items of this type move down by one index.
            items_.erase(it);
            return noErr;
        }
    }
    return userDataItemNotFound;
}

FourCharCode UserDataList::NextType(FourCharCode type) const {
    // Types in order of their first item.
    bool passed = type == 0;
    // For items A, B, A, C, the type after B is C, because the second A is already in this list.
    std::vector<FourCharCode> seen;
    for (const UserDataItem& item : items_) {
        bool isNew = true;
        for (FourCharCode s : seen) isNew &= s != item.type;
        if (!isNew) continue;
        seen.push_back(item.type);
        if (passed) return item.type;
        if (item.type == type) passed = true;
    }
    return 0;
}
