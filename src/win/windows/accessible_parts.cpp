// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <utility>

#include "win/accessibility_api.h"
#include "win/windows/window_internal.h"

namespace {

// Keeps the list of accessible parts attached to a window and tells the display what changed when
// a new list replaces it. SetWindowAccessibleParts drops parts with an empty rectangle, compares
// the rest with the stored list through CompareAccessibleParts, and calls the display only if
// something differs. Parts are matched by index, so a different count, or another role at the same
// index, makes the whole list count as reordered.
bool Empty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

unsigned Changes(const AccessiblePart& before, const AccessiblePart& after) {
    if (before.role != after.role) return kPartsReordered;
    unsigned what = 0;
    if (before.name != after.name) what |= kPartName;
    if (before.checked != after.checked || before.enabled != after.enabled) what |= kPartState;
    if (before.value != after.value || before.minimum != after.minimum ||
        before.maximum != after.maximum || before.step != after.step ||
        before.valueText != after.valueText)
        what |= kPartValue;
    if (!SameRect(before.rect, after.rect) || before.minimumX != after.minimumX ||
        before.maximumX != after.maximumX)
        what |= kPartLocation;
    return what;
}

}  // namespace

std::vector<unsigned> CompareAccessibleParts(const std::vector<AccessiblePart>& before,
                                             const std::vector<AccessiblePart>& after) {
    std::vector<unsigned> changes(after.size(), 0);
    bool reordered = before.size() != after.size();
    for (std::size_t i = 0; i < after.size() && !reordered; ++i) {
        changes[i] = Changes(before[i], after[i]);
        reordered = (changes[i] & kPartsReordered) != 0;
    }
    // Flags already found are overwritten too: kPartName at index 0 and a role change at index 1
    // give kPartsReordered for both.
    if (reordered) std::fill(changes.begin(), changes.end(), unsigned(kPartsReordered));
    return changes;
}

bool SetWindowAccessibleParts(HWND handle, std::vector<AccessiblePart> parts) {
    Window* window = LookUpWindow(handle);
    if (window == nullptr) return false;
    std::erase_if(parts, [](const AccessiblePart& part) { return Empty(part.rect); });
    const std::vector<unsigned> changes = CompareAccessibleParts(window->accessibleParts, parts);
    // The size test is needed because all_of answers true for an empty vector: going from three
    // parts to none would otherwise look unchanged.
    if (parts.size() == window->accessibleParts.size() &&
        std::all_of(changes.begin(), changes.end(), [](unsigned what) { return what == 0; }))
        return true;
    // Read before the move below replaces the stored list, since the display is also told the old
    // count.
    const std::size_t wereDescribed = window->accessibleParts.size();
    window->accessibleParts = std::move(parts);
    if (WindowSystem* system = CurrentWindowSystem())
        system->display.AccessiblePartsChanged(handle, changes, wereDescribed);
    return true;
}

std::vector<AccessiblePart> GetWindowAccessibleParts(HWND handle) {
    const Window* window = LookUpWindow(handle);
    return window == nullptr ? std::vector<AccessiblePart>{} : window->accessibleParts;
}
