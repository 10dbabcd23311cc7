// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/top_level_atoms.h"

#include <algorithm>
#include <utility>

// Steps from atom to atom by reading only their headers, with at_ as the single position; the
// first problem is kept and ends the walk for good.
TopLevelAtoms::TopLevelAtoms(ReadAt read, std::uint64_t fileSize)
    : read_(std::move(read)), fileSize_(fileSize) {}

bool TopLevelAtoms::Next(TopLevelAtom& atom) {
    if (!ok() || fileSize_ - at_ < 8) return false;
    std::uint8_t head[16] = {};
    // A header with a 64-bit size takes 16 bytes, but a small last atom may leave fewer to read.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(16, fileSize_ - at_));
    if (!read_(at_, head, n)) {
        problem_ = "atom header unreadable";
        problemOffset_ = at_;
        readFailed_ = true;
        return false;
    }
    atom = TopLevelAtom{};
    const AtomHeaderCheck check = ParseAtomHeader(head, n, at_, fileSize_ - at_, atom.header);
    if (check == AtomHeaderCheck::bad) {
        problem_ = "atom size below its header";
        problemOffset_ = at_;
        return false;
    }
    atom.cutOff = check == AtomHeaderCheck::cutOff;
    atom.end = atom.cutOff ? fileSize_ : at_ + atom.header.size;
    // After a cut-off atom this is the file's end, so the next call returns false without an
    // error.
    at_ = atom.end;
    return true;
}
