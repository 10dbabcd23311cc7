// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quicktime/toolbox/quickdraw.h"

// Dialog templates of the engine's resource files ('DLOG'): the window's
// content rectangle and title, then its items. Stored big-endian:
//   content rect (top, left, bottom, right: 4 × 16 bits), title (counted),
//   item count (16 bits), then per item: kind (8 bits), box (4 × 16 bits),
//   text (counted).

// Item kinds, as GetDialogItem answers them.
inline constexpr std::int16_t userItem = 0;
inline constexpr std::int16_t ctrlItem = 4;
inline constexpr std::int16_t btnCtrl = 0;  // with ctrlItem: a push button
inline constexpr std::int16_t resCtrl = 3;  // with ctrlItem: a control of its own kind (progress)
inline constexpr std::int16_t statText = 8;
inline constexpr std::int16_t itemDisable = 128;

struct DialogItemDescription {
    std::int16_t kind = userItem;
    Rect box;
    std::string text;
};

struct DialogDescription {
    Rect bounds;  // content area; its top left is where the window goes
    std::string title;
    std::vector<DialogItemDescription> items;  // item n is items[n - 1]
};

std::vector<std::uint8_t> WriteDialogTemplate(const DialogDescription& description);
// None for bytes that are cut short, hold trailing bytes, an unknown kind or
// an empty box.
std::optional<DialogDescription> ReadDialogTemplate(const std::vector<std::uint8_t>& bytes);
