// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "win/accessibility_api.h"
#include "win/win_fixture.h"

// The parts a window's owner draws into it, as the layer keeps them for
// screen readers: the display hears what changed, and only that.

namespace {

using AccessibleParts = WinTest;

// Describes a small player bar to a window through SetWindowAccessibleParts, reads it back, and
// checks what the NullDisplay was told. Button and Bar build the descriptions, and each test then
// alters a copy or sends it unchanged. The display's list of part changes grows over a test, so
// the tests note its size first and look at what was added after. A window has to exist before
// parts can be set on it, and its parts go when it is destroyed.
AccessiblePart Button(const char* name, RECT rect) {
    AccessiblePart part;
    part.name = name;
    part.rect = rect;
    return part;
}

// Three parts side by side: mute from x 0 to 16, play from 16 to 32, the slider from 32 to 120.
// The tests rely on this order, with play at index 1. The slider's travel runs from 36 to 116,
// four pixels inside its rectangle at either end, for values up to 3.
std::vector<AccessiblePart> Bar() {
    AccessiblePart play = Button("Play", RECT{16, 100, 32, 116});
    play.role = AccessibleRole::kToggleButton;
    AccessiblePart slider = Button("Time", RECT{32, 100, 120, 116});
    slider.role = AccessibleRole::kSlider;
    slider.maximum = 3;
    slider.minimumX = 36;
    slider.maximumX = 116;
    return {Button("Mute", RECT{0, 100, 16, 116}), play, slider};
}

TEST_F(AccessibleParts, AreKeptWithTheWindowUntilItGoes) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_TRUE(GetWindowAccessibleParts(window).empty());
    ASSERT_TRUE(SetWindowAccessibleParts(window, Bar()));
    const std::vector<AccessiblePart> kept = GetWindowAccessibleParts(window);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].name, "Play");
    EXPECT_EQ(kept[2].role, AccessibleRole::kSlider);
    DestroyWindow(window);
    // A destroyed window answers like one that was never described, with an empty list and no
    // error.
    EXPECT_TRUE(GetWindowAccessibleParts(window).empty());
    EXPECT_FALSE(SetWindowAccessibleParts(window, Bar())) << "a window that went";
    EXPECT_FALSE(SetWindowAccessibleParts(nullptr, Bar()));
}

TEST_F(AccessibleParts, PartsOffTheScreenAreLeftOut) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::vector<AccessiblePart> parts = Bar();
    parts[0].rect = RECT{0, 100, 0, 116};  // suppressed: no width
    ASSERT_TRUE(SetWindowAccessibleParts(window, parts));
    const std::vector<AccessiblePart> kept = GetWindowAccessibleParts(window);
    // The remaining parts close up, so play moves from index 1 to 0. Indexes into the kept list
    // need not match those of the list passed in.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "Play");
}

// Each change of one part, and what the display is told of it.
TEST_F(AccessibleParts, TheDisplayHearsWhatChanged) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(std::vector<AccessiblePart>&);
        unsigned expected;  // for the part changed (the play button)
    };
    const Case cases[] = {
        {"name", [](auto& p) { p[1].name = "Pause"; }, kPartName},
        {"checked", [](auto& p) { p[1].checked = true; }, kPartState},
        {"enabled", [](auto& p) { p[1].enabled = false; }, kPartState},
        {"moved", [](auto& p) { p[1].rect.left += 1; }, kPartLocation},
        {"value", [](auto& p) { p[1].value = 1; }, kPartValue},
        {"value text", [](auto& p) { p[1].valueText = "0:01.00"; }, kPartValue},
        {"role", [](auto& p) { p[1].role = AccessibleRole::kPushButton; }, kPartsReordered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND window = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_TRUE(SetWindowAccessibleParts(window, Bar()));
        // Counted after the first description, which may itself have been reported, so that before
        // + 1 stands for the second call alone.
        const size_t before = display.partChanges().size();
        // Starts from a new Bar, so the one edit is the only difference from what the window
        // already has. For "moved", the left edge goes from 16 to 17.
        std::vector<AccessiblePart> parts = Bar();
        c.change(parts);
        ASSERT_TRUE(SetWindowAccessibleParts(window, parts));
        ASSERT_EQ(display.partChanges().size(), before + 1);
        const NullDisplay::PartChange& told = display.partChanges().back();
        EXPECT_EQ(told.window, window);
        // The number of parts before the call; changes has one entry for each part after it.
        EXPECT_EQ(told.wereDescribed, 3u);
        ASSERT_EQ(told.changes.size(), 3u);
        EXPECT_EQ(told.changes[1], c.expected);
        // A new role reorders them all; any other change is the part's own.
        const unsigned others = c.expected == kPartsReordered ? kPartsReordered : 0u;
        EXPECT_EQ(told.changes[0], others);
        EXPECT_EQ(told.changes[2], others);
        DestroyWindow(window);
    }
}

TEST_F(AccessibleParts, TheSameDescriptionAgainTellsNothing) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(SetWindowAccessibleParts(window, Bar()));
    const size_t before = display.partChanges().size();
    // Bar builds a new vector here, so equal parts are recognised by their content and not by
    // being the same object.
    ASSERT_TRUE(SetWindowAccessibleParts(window, Bar()));
    EXPECT_EQ(display.partChanges().size(), before);
    // Parts coming or going are a new order.
    ASSERT_TRUE(SetWindowAccessibleParts(window, {}));
    ASSERT_EQ(display.partChanges().size(), before + 1);
    // An empty list is a valid description. There is no part left to carry a flag, so the removal
    // shows only in the old count of 3 beside no changes.
    EXPECT_TRUE(display.partChanges().back().changes.empty());
    EXPECT_EQ(display.partChanges().back().wereDescribed, 3u);
}

}  // namespace
