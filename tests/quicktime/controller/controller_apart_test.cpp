// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fstream>

#include "controller/controller_fixture.h"
#include "quicktime/controller/control_bar.h"
#include "quicktime/controller/movie_drag.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

// The bar apart from the movie, the badge that stands for a hidden bar, and
// dragging the movie out.

namespace {

// Exercises a control bar that is separated from its movie, the badge drawn while the bar is
// hidden, and dragging the movie out of its window. Settings are made through controller calls,
// then mouse input is injected and handled by pumping messages, and the result is read from
// bounds, pixels and the movie's rate. A playing movie is the sign that a press counted as a plain
// click. The drag test also writes the dragged bytes to a file and has ffprobe read them.
void* Value(long value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

using Apart = ControllerTest;

// Kept outside the test because the filter is a plain function; a test sets it to 0 before
// installing the filter.
int sizeChanges = 0;
bool CountSizeChanges(MovieController, mcAction action, void*, long) {
    // The filter only counts. It returns false so that the controller still carries out the
    // action.
    if (action == mcActionControllerSizeChanged) ++sizeChanges;
    return false;
}

TEST_F(Apart, ADetachedBarMovesOnItsOwnAndComesBackBelowTheMovie) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5), 100, 100, 32);
    sizeChanges = 0;
    ASSERT_EQ(MCSetActionFilterWithRefCon(w.controller, CountSizeChanges, 0), noErr);
    ASSERT_EQ(MCSetControllerAttached(w.controller, false), noErr);
    EXPECT_EQ(MCIsControllerAttached(w.controller), 0);
    Rect bounds;
    ASSERT_EQ(MCGetControllerBoundsRect(w.controller, &bounds), noErr);
    // Attached, the bounds were rows 0 to 24 with the movie in the first 8. Detached, they
    // describe the bar only, rows 8 to 24.
    EXPECT_EQ(bounds, (Rect{8, 0, 24, 160})) << "the bar alone, where it was";

    // The new place keeps the bar's height of 16; only its position may change.
    const Rect apart{40, 0, 56, 160};
    ASSERT_EQ(MCSetControllerBoundsRect(w.controller, &apart), noErr);
    Rect box;
    GetMovieBox(w.movie, &box);
    EXPECT_EQ(box, (Rect{0, 0, 8, 160})) << "the movie stays";
    ASSERT_EQ(MCGetControllerBoundsRect(w.controller, &bounds), noErr);
    EXPECT_EQ(bounds, apart);
    EXPECT_EQ(PixelAt(w, 80, 44), kBarFace) << "the bar is drawn where it went";
    EXPECT_NE(PixelAt(w, 80, 12), kBarFace) << "and is gone from where it was";
    // At 20 rows this is taller than the bar can be. The refused call must not report a size
    // change either, or the count at the end would be 4.
    const Rect tall{40, 0, 60, 160};
    EXPECT_EQ(MCSetControllerBoundsRect(w.controller, &tall), controllerHasFixedHeight);

    // Its buttons work where it is.
    const BarLayout bar = LayoutBar(apart, 0, false);
    // Row 48 is the middle of the moved bar. The click takes effect only when the messages are
    // pumped.
    InjectMouseClick(OnScreen(w, (bar.play.left + bar.play.right) / 2, 48));
    PumpMessages();
    EXPECT_EQ(GetMovieRate(w.movie), fixed1);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(0)), noErr);

    // Attaching puts the bar back under the movie by itself, without new bounds being set.
    ASSERT_EQ(MCSetControllerAttached(w.controller, true), noErr);
    EXPECT_EQ(MCIsControllerAttached(w.controller), 1);
    ASSERT_EQ(MCGetControllerBoundsRect(w.controller, &bounds), noErr);
    EXPECT_EQ(bounds, (Rect{0, 0, 24, 160})) << "the movie and the bar below it";
    EXPECT_EQ(PixelAt(w, 80, 12), kBarFace);
    EXPECT_NE(PixelAt(w, 80, 44), kBarFace);
    EXPECT_EQ(sizeChanges, 3) << "detach, move, attach";
}

TEST_F(Apart, TheBadgeStandsForAHiddenBarAndAClickOnItShowsTheBar) {
    const struct {
        const char* name;
        bool badge;
        bool barVisible;
        bool badgeShown;
    } cases[] = {{"badge, bar hidden", true, false, true},
                 {"badge, bar shown", true, true, false},
                 {"no badge, bar hidden", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture is 24 high, so row 22 near its left edge falls on the badge while the middle
        // at row 12 stays clear of it.
        MovieWindow w = OpenMovieWindow(MakeMovie(3, 160, 24));
        ASSERT_EQ(MCDoAction(w.controller, mcActionSetUseBadge, Value(c.badge)), noErr);
        ASSERT_EQ(MCSetVisible(w.controller, c.barVisible), noErr);
        ASSERT_EQ(MCDraw(w.controller, w.port), noErr);
        // The badge's corner is its face; the movie's frame elsewhere.
        EXPECT_EQ(PixelAt(w, 1, 22) == kBadgeFace, c.badgeShown);
        EXPECT_EQ(PixelAt(w, 80, 12), FrameColor(0));
        InjectMouseClick(OnScreen(w, 1, 22));
        PumpMessages();
        if (c.badgeShown) {
            EXPECT_EQ(MCGetVisible(w.controller), 1) << "the click shows the bar";
            EXPECT_EQ(GetMovieRate(w.movie), 0) << "and does not play";
        }
        // Each case opens its own window. The fixture's list is emptied with it so that no closed
        // window stays listed.
        CloseMovieWindow(w);
        windows_.clear();
    }
}

TEST_F(Apart, DraggingTheMovieOutCarriesTheWholeMovie) {
    ScratchFolder scratch;
    const struct {
        const char* name;
        bool dragEnabled;
        int moveBy;
        bool drags;
    } cases[] = {{"drag enabled, moved", true, 20, true},
                 {"drag enabled, a click", true, 0, false},
                 {"a small wobble is a click", true, 2, false},
                 {"drag off, moved", false, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWindow w = OpenMovieWindow(MakeMovie(5));
        ASSERT_EQ(MCDoAction(w.controller, mcActionSetDragEnabled, Value(c.dragEnabled)), noErr);
        // The drag count keeps running from case to case, so only the difference belongs to this
        // one.
        const int before = LastMovieDrag().count;
        InjectMouseButton(MouseButton::kLeft, true, OnScreen(w, 40, 4));
        // The distance between press and release decides: 2 pixels still count as a click and 20
        // as a drag, provided dragging is enabled.
        InjectMouseMove(OnScreen(w, 40 + c.moveBy, 4));
        InjectMouseButton(MouseButton::kLeft, false, OnScreen(w, 40 + c.moveBy, 4));
        PumpMessages();
        EXPECT_EQ(LastMovieDrag().count - before, c.drags ? 1 : 0);
        EXPECT_EQ(GetMovieRate(w.movie) != 0, !c.drags) << "what is no drag is a click";
        if (c.drags) {
            // The drag carries a movie file another program can read.
            const auto file = scratch / "dragged.mov";
            // The stream is a temporary that closes at the end of this statement, so the bytes are
            // on disk before ffprobe opens the file.
            std::ofstream(file, std::ios::binary)
                .write(LastMovieDrag().bytes.constData(), LastMovieDrag().bytes.size());
            const ProcessResult probe = RunProcess(
                "ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,nb_frames", "-of",
                            "csv=p=0", file.string()});
            EXPECT_EQ(probe.exitCode, 0) << probe.err;
            // One video stream with five frames, the number the movie was made with, so the drag
            // carried the movie in full.
            EXPECT_EQ(probe.out, "video,5\n");
        }
        CloseMovieWindow(w);
        windows_.clear();
    }
}

}  // namespace
