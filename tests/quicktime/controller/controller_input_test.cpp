// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controller/controller_fixture.h"
#include "quicktime/controller/control_bar.h"
#include "quicktime/movie/movies.h"

// Presses and keys, as the window's messages bring them.

namespace {

using Input = ControllerTest;

// Some actions take a number in the pointer argument itself. Others, such as go-to-time and
// set-volume below, need the address of a real value, so the two must not be mixed up.
void* Value(long value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

// The bar of a default movie: 160 wide, from y 8 just under the picture to y 24. A movie of
// another size needs another rectangle.
BarLayout LayoutOf(bool grow = false) { return LayoutBar(Rect{8, 0, 24, 160}, 0, grow); }

TEST_F(Input, AClickInTheMovieStartsAndStopsIt) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    InjectMouseClick(OnScreen(w, 50, 4));
    PumpMessages();
    EXPECT_EQ(GetMovieRate(w.movie), fixed1);
    InjectMouseClick(OnScreen(w, 50, 4));
    PumpMessages();
    EXPECT_EQ(GetMovieRate(w.movie), 0);
}

TEST_F(Input, TheBarsButtonsPlayStepAndMute) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    const BarLayout bar = LayoutOf();
    auto click = [&](const Rect& part) {
        // y 16 is the middle of the bar, which runs from 8 to 24.
        InjectMouseClick(OnScreen(w, (part.left + part.right) / 2, 16));
        PumpMessages();
    };
    click(bar.stepForward);
    click(bar.stepForward);
    // Each step is one frame of 60 units: two forward make 120, and one back leaves 60.
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 120);
    click(bar.stepBack);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 60);
    click(bar.play);
    EXPECT_EQ(GetMovieRate(w.movie), fixed1);
    click(bar.play);
    EXPECT_EQ(GetMovieRate(w.movie), 0);
    click(bar.speaker);
    EXPECT_EQ(GetMovieVolume(w.movie), -0x100) << "muted, keeping its level";
    click(bar.speaker);
    EXPECT_EQ(GetMovieVolume(w.movie), 0x100);
}

TEST_F(Input, DraggingTheThumbScrubsAndShiftDragSelects) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    const BarLayout bar = LayoutOf();
    // Five frames of 60 units last 300, so the drag goes from the start of frame 1 to the start of
    // frame 4.
    const int x1 = TimeToSliderX(bar, 60, 300), x2 = TimeToSliderX(bar, 240, 300);
    InjectMouseButton(MouseButton::kLeft, true, OnScreen(w, x1, 16));
    // Steps of 5 pixels may stop short of x2; the release below happens exactly there and settles
    // the final time.
    for (int x = x1; x <= x2; x += 5) InjectMouseMove(OnScreen(w, x, 16));
    InjectMouseButton(MouseButton::kLeft, false, OnScreen(w, x2, 16));
    PumpMessages();
    // The slider lies within a bar of 160 pixels for 300 units, so one pixel is worth nearly 2
    // units or more and an exact time cannot be asked for.
    EXPECT_NEAR(GetMovieTime(w.movie, nullptr), 240, 4);
    TimeValue s = -1, d = -1;
    GetMovieSelection(w.movie, &s, &d);
    EXPECT_EQ(d, 0) << "scrubbing selects nothing";

    // The current time is set to 60 while the press comes at 120, so the selection's start shows
    // which of the two it was taken from.
    TimeRecord start{60, 600, nullptr};
    ASSERT_EQ(MCDoAction(w.controller, mcActionGoToTime, &start), noErr);
    // Shift goes down before the press and up after the release, so it is held for the whole drag
    // when the pump handles the queued input.
    InjectKeyDown(VK_SHIFT);
    InjectMouseButton(MouseButton::kLeft, true, OnScreen(w, TimeToSliderX(bar, 120, 300), 16));
    InjectMouseMove(OnScreen(w, x2, 16));
    InjectMouseButton(MouseButton::kLeft, false, OnScreen(w, x2, 16));
    InjectKeyUp(VK_SHIFT);
    PumpMessages();
    GetMovieSelection(w.movie, &s, &d);
    EXPECT_EQ(s, 60) << "from the current time";
    EXPECT_NEAR(s + d, 240, 4) << "to where the mouse let go";
}

TEST_F(Input, KeysActOnlyOnceEnabled) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    // Key messages go to the window with the focus; without it the first check would pass for the
    // wrong reason.
    SetFocus(w.window);
    InjectKeyStroke(VK_RIGHT);
    PumpMessages();
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 0) << "keys are off at first";
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetKeysEnabled, Value(1)), noErr);
    InjectKeyStroke(VK_RIGHT);
    PumpMessages();
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 60);
    // From 60, two shifted steps of 60 units reach 180: the selection starts at 60 and lasts 120.
    InjectKeyStroke(VK_RIGHT, kShift);
    InjectKeyStroke(VK_RIGHT, kShift);
    PumpMessages();
    TimeValue s = -1, d = -1;
    GetMovieSelection(w.movie, &s, &d);
    EXPECT_EQ(s, 60);
    EXPECT_EQ(d, 120) << "shift extends the selection";
    // Without shift the key moves the time again, one frame back from the 180 reached above.
    InjectKeyStroke(VK_LEFT);
    PumpMessages();
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 120);
    // Half volume leaves room for a full step up: 0x80 + 0x40 = 0xC0, short of 0x100. The smaller
    // step set later then gives 0xC0 - 0x10 = 0xB0.
    std::int16_t volume = 0x80;
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetVolume, &volume), noErr);
    InjectKeyStroke(VK_UP);
    PumpMessages();
    EXPECT_EQ(GetMovieVolume(w.movie), 0xC0) << "the arrow keys' step is 64";
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetVolumeStep, Value(16)), noErr);
    InjectKeyStroke(VK_DOWN);
    PumpMessages();
    EXPECT_EQ(GetMovieVolume(w.movie), 0xB0);
    InjectKeyStroke(VK_SPACE);
    PumpMessages();
    EXPECT_EQ(GetMovieRate(w.movie), fixed1);
    InjectKeyStroke(VK_RETURN);
    PumpMessages();
    EXPECT_EQ(GetMovieRate(w.movie), 0);
    // Done while the movie stands still: had the space key been taken, it would have started the
    // movie, so a rate of 0 proves that it was not.
    ASSERT_EQ(MCActivate(w.controller, w.port, false), noErr);
    InjectKeyStroke(VK_SPACE);
    PumpMessages();
    EXPECT_EQ(GetMovieRate(w.movie), 0) << "an inactive controller takes no keys";
}

// Shared by the filter and the test below, which must clear it after installing the filter and
// before the drag.
bool sizeChanged = false;
bool NoteSizeChange(MovieController, mcAction action, void*, long) {
    if (action == mcActionControllerSizeChanged) sizeChanged = true;
    // False tells the controller that the action was not handled here, so it carries it out
    // itself.
    return false;
}

TEST_F(Input, TheGrowBoxResizesWithinItsLimits) {
    MovieWindow w = OpenMovieWindow(MakeMovie(3));
    // Rect lists top, left, bottom, right: at most 60 high and 240 wide. The controller starts at
    // 24 by 160, the movie's 8 rows and the bar's 16.
    const Rect limit{0, 0, 60, 240};
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetGrowBoxBounds, const_cast<Rect*>(&limit)), noErr);
    ASSERT_EQ(MCSetActionFilterWithRefCon(w.controller, NoteSizeChange, 0), noErr);
    sizeChanged = false;
    const BarLayout bar = LayoutOf(true);
    const POINT grab = OnScreen(w, (bar.grow.left + bar.grow.right) / 2, 16);
    InjectMouseButton(MouseButton::kLeft, true, grab);
    // The first move asks for 200 by 44, within the limits; the next asks for 560 by 424, far
    // beyond both, and must end at 240 by 60.
    InjectMouseMove(POINT{grab.x + 40, grab.y + 20});
    InjectMouseMove(POINT{grab.x + 400, grab.y + 400});
    InjectMouseButton(MouseButton::kLeft, false, POINT{grab.x + 400, grab.y + 400});
    PumpMessages();
    Rect bounds;
    ASSERT_EQ(MCGetControllerBoundsRect(w.controller, &bounds), noErr);
    EXPECT_EQ(bounds, (Rect{0, 0, 60, 240})) << "no larger than the grow-box bounds";
    EXPECT_TRUE(sizeChanged);
}

}  // namespace
