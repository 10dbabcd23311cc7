// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "controller/controller_fixture.h"
#include "quicktime/controller/controller_actions.h"
#include "quicktime/movie/movies.h"
#include "win/accessibility_api.h"

// The bar's parts as the controller describes them to the window layer for
// screen readers: the parts it draws, where a click on them lands, and
// their state after what the person did.

namespace {

// Carries the flags, and the badge switch as 0 or 1, in the pointer argument of MCDoAction.
void* Value(long value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

using Parts = ControllerTest;

// Keeps the order in which the parts are reported, so comparing the list checks their order as
// well as their presence.
std::vector<std::string> Names(HWND window) {
    std::vector<std::string> names;
    for (const AccessiblePart& part : GetWindowAccessibleParts(window)) names.push_back(part.name);
    return names;
}

// The result points into the caller's vector and is valid only as long as that vector lives and is
// unchanged; nullptr means that no part has the name.
const AccessiblePart* Named(const std::vector<AccessiblePart>& parts, const std::string& name) {
    for (const AccessiblePart& part : parts)
        if (part.name == name) return &part;
    return nullptr;
}

TEST_F(Parts, TheDescribedPartsAreTheOnesDrawn) {
    using Names = std::vector<std::string>;
    // Each row gives the flags, the bar's visibility and the badge setting, then the exact list
    // expected. The last two rows differ in the badge alone, which shows that a hidden bar leaves
    // one part only when the badge is on.
    const struct {
        const char* what;
        std::int32_t flags;
        bool barVisible;
        bool badge;
        Names expected;
    } cases[] = {
        {"the whole bar", 0, true, false, {"Mute", "Play", "Time", "Step Back", "Step Forward"}},
        {"no step buttons", mcFlagSuppressStepButtons, true, false, {"Mute", "Play", "Time"}},
        {"no speaker",
         mcFlagSuppressSpeakerButton,
         true,
         false,
         {"Play", "Time", "Step Back", "Step Forward"}},
        {"bar hidden", 0, false, false, {}},
        {"bar hidden, badge", 0, false, true, {"Show Controller"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each row, so that no flag or badge setting carries over from the row
        // before.
        MovieWindow w = OpenMovieWindow(MakeMovie(3, 160, 24));
        ASSERT_EQ(MCDoAction(w.controller, mcActionSetFlags, Value(c.flags)), noErr);
        ASSERT_EQ(MCDoAction(w.controller, mcActionSetUseBadge, Value(c.badge)), noErr);
        ASSERT_EQ(MCSetVisible(w.controller, c.barVisible), noErr);
        // The :: is needed because the alias Names in this test hides the function of that name.
        EXPECT_EQ(::Names(w.window), c.expected);
        CloseMovieWindow(w);
        // CloseMovieWindow reset the local copy, but windows_ still holds the old handles, which
        // TearDown would close a second time. Clearing the whole list is right because one window
        // is open at a time.
        windows_.clear();
    }
}

TEST_F(Parts, StatesAndTheTimeFollowTheMovie) {
    MovieWindow w = OpenMovieWindow(MakeMovie(10));
    // This is a snapshot: it does not follow the movie, so the parts are fetched again after each
    // click.
    std::vector<AccessiblePart> parts = GetWindowAccessibleParts(w.window);
    ASSERT_NE(Named(parts, "Time"), nullptr);
    EXPECT_EQ(Named(parts, "Time")->role, AccessibleRole::kSlider);
    EXPECT_DOUBLE_EQ(Named(parts, "Time")->value, 0);
    EXPECT_DOUBLE_EQ(Named(parts, "Time")->maximum, 1.0);  // 10 frames at 10 fps
    EXPECT_EQ(Named(parts, "Play")->role, AccessibleRole::kToggleButton);
    EXPECT_FALSE(Named(parts, "Play")->checked);

    // A click at the middle of each button does what the button says.
    const auto click = [&](const char* name) {
        // Fetched into a local vector so that the pointer found in it stays valid for the click.
        const std::vector<AccessiblePart> now = GetWindowAccessibleParts(w.window);
        const AccessiblePart* part = Named(now, name);
        // A failed ASSERT returns from the lambda only, not from the test, so later clicks still
        // run.
        ASSERT_NE(part, nullptr) << name;
        // Part rectangles are in the window's client coordinates, while the injected mouse wants
        // screen coordinates.
        InjectMouseClick(OnScreen(w, (part->rect.left + part->rect.right) / 2,
                                  (part->rect.top + part->rect.bottom) / 2));
        PumpMessages();
    };
    click("Step Forward");
    parts = GetWindowAccessibleParts(w.window);
    // One frame is 60 units of 600 per second, a tenth of a second; the spoken text shows it in
    // hundredths, as 0:00.10.
    EXPECT_DOUBLE_EQ(Named(parts, "Time")->value, 0.1);
    EXPECT_EQ(Named(parts, "Time")->valueText, "0:00.10");
    click("Mute");
    // The temporary vector lives until the end of the statement, just long enough for the pointer
    // into it to be read.
    EXPECT_TRUE(Named(GetWindowAccessibleParts(w.window), "Mute")->checked);
    click("Play");
    EXPECT_NE(GetMovieRate(w.movie), 0);
    EXPECT_TRUE(Named(GetWindowAccessibleParts(w.window), "Play")->checked);
    // Stops the movie again, so that the exact times checked after the slider clicks cannot run
    // on.
    click("Play");
    EXPECT_FALSE(Named(GetWindowAccessibleParts(w.window), "Play")->checked);

    // A click at the slider's far ends goes to the movie's ends.
    const AccessiblePart slider = *Named(GetWindowAccessibleParts(w.window), "Time");
    const int middle = (slider.rect.top + slider.rect.bottom) / 2;
    // maximumX is the place on the slider that stands for its greatest value; maximum, checked
    // earlier, is that value in seconds.
    InjectMouseClick(OnScreen(w, slider.maximumX, middle));
    PumpMessages();
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), GetMovieDuration(w.movie));
    InjectMouseClick(OnScreen(w, slider.minimumX, middle));
    PumpMessages();
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 0);

    // A controller that goes takes its parts with it.
    DisposeMovieController(w.controller);
    // The list has its own copy of the handle; left in place, TearDown would dispose the same
    // controller again.
    windows_.back().controller = nullptr;
    // The window itself is still open here, so the empty list comes from the controller's going
    // and not from the window's.
    EXPECT_TRUE(GetWindowAccessibleParts(w.window).empty());
}

}  // namespace
