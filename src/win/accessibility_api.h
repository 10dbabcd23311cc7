// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "win/win_types.h"

// What a window's owner draws into the window as parts of its own (a movie
// controller's buttons and slider), described so that a screen reader can
// show them as it shows controls. The owner hands the layer a description
// of every part each time one changes; the layer keeps a copy with the
// window and tells the display what changed (Display::AccessiblePartsChanged).
// The display only reads the copy: no call reaches back into the owner.

enum class AccessibleRole {
    kPushButton,    // pressed to do something (step a frame)
    kToggleButton,  // pressed to turn something on or off (play, mute); `checked` says which
    kSlider,        // a value between `minimum` and `maximum` (the movie's time)
};

struct AccessiblePart {
    AccessibleRole role = AccessibleRole::kPushButton;
    std::string name;
    RECT rect{};           // in the window's client coordinates
    bool checked = false;  // a toggle button that is on
    bool enabled = true;
    // A slider's value and range, and its value as a person reads it.
    double value = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 0;  // the smallest change that shows; 0: any
    std::string valueText;
    // A slider: the client x where a press sets the value to `minimum` and
    // where it sets it to `maximum`, along the rectangle's middle row.
    int minimumX = 0;
    int maximumX = 0;
};

// What changed about a window's parts, as a set of bits.
enum AccessiblePartChange : unsigned {
    kPartsReordered = 1u << 0,  // parts came or went, or a part's role changed
    kPartName = 1u << 1,
    kPartState = 1u << 2,  // checked or enabled
    kPartValue = 1u << 3,  // value, range or value text
    kPartLocation = 1u << 4,
};

// Replaces the description of `window`'s parts (empty: none). Parts with
// an empty rectangle are left out: they are not on the screen. False for a
// handle that names no window.
[[nodiscard]] bool SetWindowAccessibleParts(HWND window, std::vector<AccessiblePart> parts);

// The parts as last described; empty for a window without any.
std::vector<AccessiblePart> GetWindowAccessibleParts(HWND window);

// What changed between two descriptions of one window's parts, for each
// part of `after` (kPartsReordered in every entry when the parts came,
// went or changed role).
std::vector<unsigned> CompareAccessibleParts(const std::vector<AccessiblePart>& before,
                                             const std::vector<AccessiblePart>& after);
