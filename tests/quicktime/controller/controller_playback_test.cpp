// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controller/controller_fixture.h"
#include "quicktime/controller/control_bar.h"
#include "quicktime/movie/movies.h"

// Playback over the test's clock: the window's timer reaches the
// controller through the window's messages, and the movie shows the frame
// of the time the clock says.

namespace {

// Passes rates and switches in the pointer argument. A rate is a Fixed number: fixed1 is normal
// speed, and 0 stops the movie.
void* Value(long value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

class PlaybackTest : public ControllerTest {
  protected:
    // The frame shown in the middle of the movie's box.
    QRgb Shown(const MovieWindow& w) const { return PixelAt(w, 80, 4); }
    // Looks for an exact match among the first ten frame colours, whose values all differ, and
    // gives -1 for anything else. A movie of more than ten frames would need a longer search.
    int FrameShown(const MovieWindow& w) const {
        for (int i = 0; i < 10; ++i)
            if (Shown(w) == FrameColor(i)) return i;
        return -1;
    }
};

TEST_F(PlaybackTest, PlayingShowsTheFrameOfTheClocksTimeAndStopsAtTheEnd) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    ASSERT_EQ(MCDraw(w.controller, w.port), noErr);
    EXPECT_EQ(FrameShown(w), 0);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    Run(150);  // 90 units at 600 per second: frame 1
    EXPECT_EQ(FrameShown(w), 1);
    Run(200);  // 210 units: frame 3
    EXPECT_EQ(FrameShown(w), 3);
    // The clock would reach 810 units, well past the movie's 300, so the time has to be held at
    // the end.
    Run(1000);
    EXPECT_EQ(GetMovieRate(w.movie), 0) << "stopped at the end";
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 300);
    // 300 lies past the start of the last frame at 240 and belongs to no frame of its own, so the
    // picture must stay on frame 4.
    EXPECT_EQ(FrameShown(w), 4) << "the last frame stays";
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    // No clock time has passed since the action, so the rewind is the work of the play action
    // itself and not of the next timer.
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 0) << "playing at the end starts over";
}

TEST_F(PlaybackTest, ALateTimerSkipsFramesInsteadOfSlowingTheClock) {
    MovieWindow w = OpenMovieWindow(MakeMovie(8));
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    // The clock jumps once here instead of moving in the 10 ms steps of Run. 350 ms at 600 units a
    // second are 210 units, which is frame 3, with frames 1 and 2 passed over.
    ticks += 350;  // nothing ran for a third of a second
    PumpMessages();
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 210);
    EXPECT_EQ(FrameShown(w), 3);
}

TEST_F(PlaybackTest, LoopingWrapsAndAPalindromeTurnsAround) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetLooping, Value(1)), noErr);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    Run(600);  // 360 units: past the end (300) by 60
    EXPECT_NE(GetMovieRate(w.movie), 0);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 60);
    EXPECT_EQ(FrameShown(w), 1);

    // Stopped and sent back to 0, so that the palindrome's times can be counted from the start.
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(0)), noErr);
    TimeRecord start{0, 600, nullptr};
    ASSERT_EQ(MCDoAction(w.controller, mcActionGoToTime, &start), noErr);
    // Looping stays on from above; this changes what happens at the end from a jump to a turn.
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetLoopIsPalindrome, Value(1)), noErr);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    Run(600);  // to the end, then back by 60
    EXPECT_LT(GetMovieRate(w.movie), 0) << "playing backwards now";
    // 360 units again, but the 60 past the end now count backwards: 300 - 60 = 240, the first unit
    // of frame 4.
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 240);
    EXPECT_EQ(FrameShown(w), 4);
    Run(700);  // back to the start (400 ms) and forwards again for 300 ms
    EXPECT_GT(GetMovieRate(w.movie), 0);
    // The way back from 240 takes 400 ms, and the remaining 300 ms forwards are 180 units, which
    // is frame 3.
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 180);
    EXPECT_EQ(FrameShown(w), 3);
}

TEST_F(PlaybackTest, PrerollAndPlayUsesTheRateGivenAndPlayTheSelectionOnly) {
    MovieWindow w = OpenMovieWindow(MakeMovie(6));
    // A start and a duration, not an end: the selection runs from 120 to 240 in a movie of 360
    // units.
    SetMovieSelection(w.movie, 120, 120);
    ASSERT_EQ(MCDoAction(w.controller, mcActionSetPlaySelection, Value(1)), noErr);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPrerollAndPlay, Value(2 * fixed1)), noErr);
    EXPECT_EQ(GetMovieRate(w.movie), 2 * fixed1);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 120) << "playing the selection starts at it";
    Run(50);  // 60 units at double speed
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 180);
    // At double speed this is 600 units, enough to pass the movie's end as well, so stopping at
    // 240 shows that the selection sets the limit.
    Run(500);
    EXPECT_EQ(GetMovieRate(w.movie), 0);
    EXPECT_EQ(GetMovieTime(w.movie, nullptr), 240) << "stopped at the selection's end";
}

TEST_F(PlaybackTest, APausedMovieHasNoTimerAndAPlayingOneOnlyItsOwn) {
    MovieWindow w = OpenMovieWindow(MakeMovie(3));
    // OpenMovieWindow has already pumped the opening messages, so a timer of an idle controller
    // would show up here.
    EXPECT_TRUE(QueueIsEmpty());
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    // The clock is moved without pumping, so that a due timer stays in the queue to be seen.
    ticks += 100;
    EXPECT_FALSE(QueueIsEmpty()) << "the window's timer is due";
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(0)), noErr);
    ticks += 1000;
    EXPECT_TRUE(QueueIsEmpty()) << "stopping kills the timer";
}

TEST_F(PlaybackTest, TheFrameAndTheBarArePaintedIntoThePort) {
    MovieWindow w = OpenMovieWindow(MakeMovie(4));
    SetMovieSelection(w.movie, 60, 120);
    TimeRecord at{180, 600, nullptr};
    // 180 is the start of frame 3 and also the selection's end, which puts the thumb clear of the
    // two slider points checked below.
    ASSERT_EQ(MCDoAction(w.controller, mcActionGoToTime, &at), noErr);
    ASSERT_EQ(MCDraw(w.controller, w.port), noErr);
    // This pixel and the next are opposite corners of the 160 by 8 picture, so the frame must fill
    // all of its box.
    EXPECT_EQ(PixelAt(w, 0, 0), FrameColor(3));
    EXPECT_EQ(PixelAt(w, 159, 7), FrameColor(3));
    EXPECT_EQ(PixelAt(w, 1, 9), kBarFace) << "the bar below the movie";
    EXPECT_EQ(PixelAt(w, 20, 8), kBarIcon) << "the bar's top line";
    // The same rectangle as the controller's bar under this movie, so that the test finds the
    // parts where they are drawn. The 240 passed below is the duration of four frames.
    const BarLayout layout = LayoutBar(Rect{8, 0, 24, 160}, 0, false);
    const int thumb = TimeToSliderX(layout, 180, 240);
    EXPECT_EQ(PixelAt(w, thumb, 16), kThumbFace);
    // The selection covers 60 to 180: time 100 falls inside it, and time 20, used next, falls
    // before it.
    const int inSelection = TimeToSliderX(layout, 100, 240);
    EXPECT_EQ(PixelAt(w, inSelection, 15), kSelectionBand);
    const int beforeSelection = TimeToSliderX(layout, 20, 240);
    EXPECT_EQ(PixelAt(w, beforeSelection, 15), kSliderGroove);
    EXPECT_EQ(PixelAt(w, 21, 13), kBarIcon) << "the play triangle";
}

TEST_F(PlaybackTest, PaintingTheWindowShowsTheMovieAndBarTheControllerDrew) {
    MovieWindow w = OpenMovieWindow(MakeMovie(4));
    TimeRecord at{60, 600, nullptr};
    ASSERT_EQ(MCDoAction(w.controller, mcActionGoToTime, &at), noErr);
    // Makes the whole window due for painting. The controller draws its part first and MovieProc
    // then erases the rest, so the checks need both steps in that order.
    InvalidateRect(w.window, nullptr, TRUE);
    PumpMessages();
    EXPECT_EQ(PixelAt(w, 80, 4), FrameColor(1));
    EXPECT_EQ(PixelAt(w, 1, 9), kBarFace);
    // x 180 is past the movie's 160 pixels but inside the window, which is at least 200 wide.
    EXPECT_EQ(PixelAt(w, 180, 4), qRgb(255, 255, 255)) << "the window beside the movie is erased";
}

TEST_F(PlaybackTest, WhilePlayingOnlyWhatChangesIsDrawn) {
    MovieWindow w = OpenMovieWindow(MakeMovie(5));
    ASSERT_EQ(MCDraw(w.controller, w.port), noErr);
    ASSERT_EQ(MCDoAction(w.controller, mcActionPlay, Value(fixed1)), noErr);
    Run(100);
    // Mark the movie's area: within one frame nothing draws over it.
    QImage* pixels = GetPortPixels(w.port);
    // Written straight into the port's pixels, in a colour that no frame has, so any new drawing
    // of the picture would wipe it out.
    pixels->setPixel(80, 4, qRgb(1, 2, 3));
    // 105 ms are 63 units, still within frame 1, which lasts until 120.
    ticks += 5;
    ASSERT_EQ(MCIdle(w.controller), noErr);
    EXPECT_EQ(PixelAt(w, 80, 4), qRgb(1, 2, 3)) << "same frame: not drawn again";
    // After 205 ms the time is 123 units, so frame 2 is due and is drawn over the mark.
    Run(100);
    EXPECT_EQ(FrameShown(w), 2);
}

}  // namespace
