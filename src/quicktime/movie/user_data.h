// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quicktime/base/four_char_code.h"
#include "quicktime/base/movie_status.h"

// A movie's or track's user data: an ordered list of typed items, each a
// block of bytes ('WLOC', 'play', 'LOOP', 'ctyp', '©nam', ...). The order is
// the file's order and is kept when the file is written again. Items of one
// type are numbered from 1 in their order; index 0 is taken as 1, the first
// item, as the program passes it.
struct UserDataItem {
    FourCharCode type = 0;
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const UserDataItem&, const UserDataItem&) = default;
};

class UserDataList {
  public:
    const std::vector<UserDataItem>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }

    long Count(FourCharCode type) const;
    // The item of `type` at 1-based `index` (0 means 1); null when absent.
    const UserDataItem* Find(FourCharCode type, long index) const;
    // Appends an item after the last one.
    void Add(FourCharCode type, std::vector<std::uint8_t> bytes);
    // Replaces the bytes of an item; when `index` is one past the last item
    // of that type (or 0/1 with none), adds it instead. -2026 otherwise.
    [[nodiscard]] OSErr Set(FourCharCode type, long index, std::vector<std::uint8_t> bytes);
    [[nodiscard]] OSErr Remove(FourCharCode type, long index);
    // The first type after `type` in item order (0 starts); 0 when none.
    FourCharCode NextType(FourCharCode type) const;

    friend bool operator==(const UserDataList&, const UserDataList&) = default;

  private:
    std::vector<UserDataItem> items_;
};
