// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controller/controller_fixture.h"
#include "quicktime/controller/control_bar.h"
#include "quicktime/movie/movies.h"
#include "quicktime/scrap/movie_scrap.h"

#include <algorithm>
#include <functional>

// Actions, the action filter, bounds and the information flags.

namespace {

using Actions = ControllerTest;

// Drives a movie controller through its action calls and checks the effect on the movie, the
// bounds and the information flags. Small settings travel inside the pointer argument itself,
// which is what this conversion is for, while times, volumes and values to read back travel
// through a real pointer. Actions pass an installed filter first, and the filter can keep one from
// reaching the movie. The test movies have frames of 60 units at 600 units a second, so five
// frames last 300. The filter's log and the scrap outlive a single test and are reset by the tests
// that use them.
void* Value(long value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

TEST_F(Actions, SettingsReadBackThroughTheirGetAction) {
    MovieWindow w = OpenMovieWindow(MakeMovie(4));
    struct BoolCase {
        const char* name;
        mcAction set, get;
        bool initially;
    };
    const BoolCase cases[] = {
        {"looping", mcActionSetLooping, mcActionGetLooping, false},
        {"palindrome", mcActionSetLoopIsPalindrome, mcActionGetLoopIsPalindrome, false},
        {"keys", mcActionSetKeysEnabled, mcActionGetKeysEnabled, false},
        {"play selection", mcActionSetPlaySelection, mcActionGetPlaySelection, false},
        {"badge", mcActionSetUseBadge, mcActionGetUseBadge, false},
    };
    for (const BoolCase& c : cases) {
        // Starting with the opposite of the expected answer makes a getter that writes nothing
        // fail.
        bool now = !c.initially;
        ASSERT_EQ(MCDoAction(w.controller, c.get, &now), noErr) << c.name;
        EXPECT_EQ(now, c.initially) << c.name;
        ASSERT_EQ(MCDoAction(w.controller, c.set, Value(!c.initially)), noErr) << c.name;
        ASSERT_EQ(MCDoAction(w.controller, c.get, &now), noErr) << c.name;
        EXPECT_EQ(now, !c.initially) << c.name;
    }
    long flags = -1;
    ASSERT_EQ(MCDoAction(w.controller, mcActionGetFlags, &flags), noErr);
    EXPECT_EQ(flags, 0);
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetFlags, Value(flags | mcFlagsUseWindowPalette)),
              noErr);
    ASSERT_EQ(MCDoAction(w.controller, mcActionGetFlags, &flags), noErr);
    EXPECT_EQ(flags, mcFlagsUseWindowPalette);
    // Volume goes through a pointer in both directions, unlike the settings above that are packed
    // into the argument.
    std::int16_t volume = 0x80;
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetVolume, &volume), noErr);
    // Cleared so that the next check sees what the getter wrote and not the value left over from
    // the set.
    volume = 0;
    ASSERT_EQ(MCDoAction(w.controller, mcActionGetVolume, &volume), noErr);
    EXPECT_EQ(volume, 0x80);
    EXPECT_EQ(GetMovieVolume(w.movie), 0x80);
    EXPECT_EQ(MCDoAction(w.controller, mcActionGetVolume, nullptr), paramErr);
    EXPECT_EQ(MCDoAction(w.controller, 999, nullptr), paramErr);
    EXPECT_EQ(MCDoAction(nullptr, mcActionIdle, nullptr), paramErr);
}

TEST_F(Actions, GoToTimeAndStepMoveTheMovieByFrames) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    // Time 150 lies inside the frame from 120 to 180. One step forward therefore goes to 180, and
    // two steps back from there go to 60.
    TimeRecord at{150, 600, nullptr};
    ASSERT_EQ(MCDoAction(w.controller, mcActionGoToTime, &at), noErr);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 150);
    ASSERT_EQ(MCDoAction(w.controller, mcActionStep, Value(1)), noErr);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 180) << "the start of the next frame";
    ASSERT_EQ(MCDoAction(w.controller, mcActionStep, Value(-2)), noErr);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 60);
    // Steps past either end stop at the end: five back from 60 gives 0, and nine forward gives
    // 300, the movie's duration.
    ASSERT_EQ(MCDoAction(w.controller, mcActionStep, Value(-5)), noErr);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 0);
    ASSERT_EQ(MCDoAction(w.controller, mcActionStep, Value(9)), noErr);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 300);
    // One unit at 10 a second is a tenth of a second, which is 60 in the movie's scale of 600.
    TimeRecord seconds{1, 10, nullptr};  // another scale
    ASSERT_EQ(MCDoAction(w.controller, mcActionGoToTime, &seconds), noErr);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 60);
}

TEST_F(Actions, TheSelectionTakesEffectWhenItsDurationIsSet) {
    MovieWindow w = OpenMovieWindow(MakeMovie(6));
    TimeRecord begin{120, 600, nullptr}, length{90, 600, nullptr};
    // The start is only held by the controller until a duration arrives; the movie's own selection
    // stays as it was.
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetSelectionBegin, &begin), noErr);
    TimeValue s = -1, d = -1;
    GetMovieSelection(w.movie, &s, &d);
    EXPECT_EQ(s, 0) << "not yet";
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetSelectionDuration, &length), noErr);
    GetMovieSelection(w.movie, &s, &d);
    EXPECT_EQ(s, 120);
    EXPECT_EQ(d, 90);
    // A zero duration still commits. It reuses the start of 120, leaving an empty selection there
    // instead of moving it to 0.
    TimeRecord none{0, 600, nullptr};
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetSelectionDuration, &none), noErr);
    GetMovieSelection(w.movie, &s, &d);
    EXPECT_EQ(s, 120) << "a duration alone keeps the start";
    EXPECT_EQ(d, 0);
    TimeRecord out;
    ASSERT_EQ(MCDoAction(w.controller, mcActionGetSelectionBegin, &out), noErr);
    EXPECT_EQ(out.value, 120);
    EXPECT_EQ(out.scale, 600);
    ASSERT_EQ(MCDoAction(w.controller, mcActionGetSelectionDuration, &out), noErr);
    EXPECT_EQ(out.value, 0);
}

// What the filter saw, and in take the one action it should claim.
struct FilterLog {
    std::vector<mcAction> actions;
    long refCon = 0;
    mcAction take = 0;
};
// Global because the filter is a plain function and cannot capture a test's variables.
FilterLog filterLog;

// Returning true tells the controller that the action is dealt with, so its normal effect is
// skipped; other actions are recorded and let through.
bool RecordingFilter(MovieController, mcAction action, void*, long refCon) {
    filterLog.actions.push_back(action);
    filterLog.refCon = refCon;
    return action == filterLog.take;
}

bool Saw(mcAction action) {
    return std::find(filterLog.actions.begin(), filterLog.actions.end(), action) !=
           filterLog.actions.end();
}

TEST_F(Actions, TheFilterSeesIdleAndSizeChangesAndMayTakeAnAction) {
    MovieWindow w = OpenMovieWindow(MakeMovie(4));
    // The log is shared by the whole program, so entries from an earlier use are dropped before
    // the filter is installed.
    filterLog = FilterLog{};
    filterLog.take = mcActionPlay;
    ASSERT_EQ(MCSetActionFilterWithRefCon(w.controller, RecordingFilter, 4711), noErr);
    ASSERT_EQ(MCIdle(w.controller), noErr);
    EXPECT_TRUE(Saw(mcActionIdle));
    EXPECT_EQ(filterLog.refCon, 4711);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    EXPECT_EQ(GetMovieRate(w.movie), 0) << "the filter took the play action";
    // The sides are top, left, bottom, right. Of the 116 rows the bar takes 16, which leaves 100
    // for the movie.
    const Rect bigger{0, 0, 116, 320};
    ASSERT_EQ(MCSetControllerBoundsRect(w.controller, &bigger), noErr);
    EXPECT_TRUE(Saw(mcActionControllerSizeChanged));
    Rect box;
    GetMovieBox(w.movie, &box);
    EXPECT_EQ(box, (Rect{0, 0, 100, 320})) << "the movie fills the bounds above the bar";
    Rect bounds;
    ASSERT_EQ(MCGetControllerBoundsRect(w.controller, &bounds), noErr);
    EXPECT_EQ(bounds, bigger);

    // A null filter removes the old one. The same play action now reaches the movie and nothing is
    // added to the log.
    ASSERT_EQ(MCSetActionFilterWithRefCon(w.controller, nullptr, 0), noErr);
    filterLog.actions.clear();
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    EXPECT_TRUE(filterLog.actions.empty());
    EXPECT_EQ(GetMovieRate(w.movie), fixed1);
}

TEST_F(Actions, TheControllerSitsBelowTheMovieAtTheTopLeft) {
    Movie movie = MakeMovie(2);
    // The picture is 8 high and 160 wide, away from the origin. Opening the window moves it to the
    // top left and keeps its size, so movie and bar together are 8 + 16 = 24 high.
    const Rect moved{10, 20, 18, 180};
    SetMovieBox(movie, &moved);
    MovieWindow w = OpenMovieWindow(movie);
    Rect bounds;
    ASSERT_EQ(MCGetControllerBoundsRect(w.controller, &bounds), noErr);
    EXPECT_EQ(bounds, (Rect{0, 0, 24, 160}));
    Rect box;
    GetMovieBox(movie, &box);
    EXPECT_EQ(box, (Rect{0, 0, 8, 160}));
    EXPECT_EQ(MCGetVisible(w.controller), 1);
    EXPECT_EQ(MCIsControllerAttached(w.controller), 1);
    ASSERT_EQ(MCSetVisible(w.controller, false), noErr);
    ASSERT_EQ(MCGetControllerBoundsRect(w.controller, &bounds), noErr);
    EXPECT_EQ(bounds, (Rect{0, 0, 8, 160})) << "a hidden bar takes no room";
    // The index counts from 0, and the controller holds a single movie, so index 1 gives null.
    EXPECT_EQ(MCGetIndMovie(w.controller, 0), movie);
    EXPECT_EQ(MCGetIndMovie(w.controller, 1), nullptr);
}

TEST_F(Actions, InformationFlagsFollowTheState) {
    MovieWindow w = OpenMovieWindow(MakeMovie(4));
    std::int32_t info = -1;
    // An ASSERT cannot be used in a lambda that returns a value, so a failed call is reported with
    // EXPECT.
    auto flags = [&] {
        EXPECT_EQ(MCGetControllerInfo(w.controller, &info), noErr);
        return info;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        std::int32_t expected;
    };
    const std::int32_t editBits = mcInfoCutAvailable | mcInfoCopyAvailable | mcInfoClearAvailable;
    // The steps share one controller and build on each other, so their order matters. The cut
    // works on the selection made in the second step and leaves it empty, which is why the cut,
    // copy and clear bits disappear afterwards. Turning editing off hides undo and paste too,
    // though the scrap is still full, while the looping and playing bits stay.
    const Step steps[] = {
        {"nothing at first", [] {}, 0},
        {"a selection without editing shows no edit bits",
         [&] { SetMovieSelection(w.movie, 0, 60); }, 0},
        {"editing enabled", [&] { (void)MCEnableEditing(w.controller, true); },
         mcInfoEditingEnabled | editBits},
        {"after a cut: undo, and paste from the scrap",
         [&] {
             Movie cut = MCCut(w.controller);
             ASSERT_NE(cut, nullptr);
             ASSERT_EQ(PutMovieOnScrap(cut, 0), noErr);
             // The cut movie belongs to the caller and can be disposed of once it has been put on
             // the scrap.
             DisposeMovie(cut);
         },
         mcInfoEditingEnabled | mcInfoUndoAvailable | mcInfoPasteAvailable},
        {"looping", [&] { (void)MCDoAction(w.controller, mcActionSetLooping, Value(1)); },
         mcInfoEditingEnabled | mcInfoUndoAvailable | mcInfoPasteAvailable | mcInfoIsLooping},
        {"palindrome",
         [&] { (void)MCDoAction(w.controller, mcActionSetLoopIsPalindrome, Value(1)); },
         mcInfoEditingEnabled | mcInfoUndoAvailable | mcInfoPasteAvailable | mcInfoIsLooping |
             mcInfoIsInPalindrome},
        {"playing", [&] { (void)MCDoAction(w.controller, mcActionPlay, Value(fixed1)); },
         mcInfoEditingEnabled | mcInfoUndoAvailable | mcInfoPasteAvailable | mcInfoIsLooping |
             mcInfoIsInPalindrome | mcInfoIsPlaying},
        {"editing off again", [&] { (void)MCEnableEditing(w.controller, false); },
         mcInfoIsLooping | mcInfoIsInPalindrome | mcInfoIsPlaying},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(flags(), step.expected) << step.name;
    }
    // The scrap is shared, so a movie left on it would make paste available in later tests.
    ZeroScrap();
}

TEST_F(Actions, TheBarsPartsAreHitWhereTheyAreDrawn) {
    // The bar covers rows 100 to 116 and is 160 wide. The hits below use row 108 in its middle,
    // and row 99 lies just above it.
    const Rect bar{100, 0, 116, 160};
    struct HitCase {
        const char* name;
        std::int32_t flags;
        bool grow;
        std::int16_t x;
        BarPart expected;
    };
    const HitCase cases[] = {
        {"speaker", 0, false, 3, BarPart::kSpeaker},
        {"play", 0, false, 20, BarPart::kPlay},
        {"slider", 0, false, 60, BarPart::kSlider},
        {"step back", 0, false, 130, BarPart::kStepBack},
        {"step forward", 0, false, 150, BarPart::kStepForward},
        {"grow box at the right end", 0, true, 155, BarPart::kGrowBox},
        {"steps move left of the grow box", 0, true, 135, BarPart::kStepForward},
        {"no speaker: play comes first", mcFlagSuppressSpeakerButton, false, 3, BarPart::kPlay},
        {"no steps: the slider reaches the end", mcFlagSuppressStepButtons, false, 150,
         BarPart::kSlider},
    };
    for (const HitCase& c : cases) {
        // The layout decides which parts exist and where, and the hit test only reads it. With a
        // grow box the steps shift left: x 135 is already step forward, while without one x 130 is
        // still step back.
        const BarLayout layout = LayoutBar(bar, c.flags, c.grow);
        EXPECT_EQ(HitBar(layout, Point{108, c.x}), c.expected) << c.name;
        EXPECT_EQ(HitBar(layout, Point{99, c.x}), BarPart::kNone) << c.name << ": above the bar";
    }
    const BarLayout layout = LayoutBar(bar, 0, false);
    // A slider pixel stands for several time units, so a round trip through x cannot be exact. The
    // allowed error is 600 / 80 in whole numbers, which is 7 units.
    for (TimeValue t : {0, 150, 299, 600})
        EXPECT_NEAR(SliderXToTime(layout, TimeToSliderX(layout, t, 600), 600), t, 600 / 80) << t;
}

}  // namespace
