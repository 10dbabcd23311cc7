// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdlib>

#include "quicktime/controller/controller_object.h"
#include "quicktime/controller/frame_steps.h"
#include "quicktime/controller/movie_drag.h"
#include "quicktime/events/event_polling.h"
#include "quicktime/movie/movies.h"
#include "quicktime/scrap/movie_scrap.h"
#include "win/input.h"
#include "win/system_api.h"
#include "win/window_api.h"

// Presses on the movie and the bar, and the keys.

namespace {

// Turns presses and keys into what the controller does. MouseDown tests the movie's box first and
// then the part of the bar that was hit, while Key goes by the character. Play, volume and
// step-button presses go through Dispatch, so the action filter sees them before anything happens;
// arrow keys, scrubbing and selecting call Step, GoTo and ExtendSelectionTo directly. Drags run
// inside TrackMouseUntilReleased with `busy` set around them, and `selectionAnchor` carries the
// fixed end of a selection from one step to the next.
Point ToLocal(HWND window, Point global) {
    POINT p{global.h, global.v};
    if (window != nullptr) ScreenToClient(window, &p);
    return Point{static_cast<std::int16_t>(p.y), static_cast<std::int16_t>(p.x)};
}

}  // namespace

// The rate travels in the pointer itself, as Handle expects for mcActionPlay: 0 stops a playing
// movie, the movie's preferred rate starts a standing one.
void MovieControllerObject::TogglePlay() {
    (void)Dispatch(mcActionPlay, reinterpret_cast<void*>(static_cast<std::intptr_t>(
                                     IsPlaying() ? 0 : GetMoviePreferredRate(movie))));
}

// The ends may come in either order: from 300 to 120 selects 180 units beginning at 120.
void MovieControllerObject::ExtendSelectionTo(TimeValue from, TimeValue to) {
    // `from` stays fixed while the other end follows the person.
    SetMovieSelection(movie, std::min(from, to), std::abs(to - from));
    DrawBarPart(true);
}

void MovieControllerObject::Step(long frames, bool extendSelection) {
    // Playing stops before the time is read, so the step counts from where the movie came to rest.
    if (IsPlaying()) (void)Play(0);
    const TimeValue before = GetMovieTime(movie, nullptr);
    const TimeValue after = StepFrames(movie, before, frames);
    if (extendSelection) {
        TimeValue begin = 0, length = 0;
        GetMovieSelection(movie, &begin, &length);
        // The anchor starts anew when nothing is selected, when the current time is at neither end
        // of the selection, or when there is no anchor yet. With 100 to 200 selected, the anchor
        // at 100 and the time at 200, a step to 210 selects 100 to 210; with the time at 150 the
        // anchor moves to 150 first.
        if (length <= 0 || (before != begin && before != begin + length) || selectionAnchor < 0)
            selectionAnchor = before;
        ExtendSelectionTo(selectionAnchor, after);
    }
    GoTo(after);
}

// The result lands in `keyUsed`, which is how MCIsPlayerEvent learns whether the key was taken.
bool MovieControllerObject::Key(const EventRecord& event) {
    const bool shift = (event.modifiers & shiftKey) != 0;
    switch (event.message & charCodeMask) {
        case kSpaceCharCode:
        case kReturnCharCode:
            TogglePlay();
            return true;
        case kLeftArrowCharCode:
            Step(-1, shift);
            return true;
        case kRightArrowCharCode:
            Step(1, shift);
            return true;
        case kUpArrowCharCode:
        case kDownArrowCharCode: {
            const int step =
                (event.message & charCodeMask) == kUpArrowCharCode ? volumeStep : -volumeStep;
            // A muted movie has a negative volume, so the step starts from its absolute value and
            // an arrow also ends the mute: with a step of 32, -128 goes up to 160, and 240 stops
            // at 256.
            std::int16_t volume = static_cast<std::int16_t>(
                std::clamp(std::abs(GetMovieVolume(movie)) + step, 0, 0x100));
            (void)Dispatch(mcActionSetVolume, &volume);
            return true;
        }
        default:
            return false;
    }
}

// True means the press moved far enough, even when the drag itself came to nothing, so MouseDown
// does not also treat it as a click. Three pixels on both axes is still a click, four on either is
// a drag.
bool MovieControllerObject::DragsMovieOut(const EventRecord& event) {
    // A press that moves a few pixels before it ends drags the movie out;
    // one that does not is a click.
    constexpr int kDragDistance = 4;
    busy = true;
    bool dragged = false;
    bool dragRan = false;
    TrackMouseUntilReleased(window, event.where, [&](Point at) {
        // Once the drag has begun, later moves of the same press are ignored, so one press drags
        // the movie out at most once.
        if (dragged || (std::abs(at.h - event.where.h) < kDragDistance &&
                        std::abs(at.v - event.where.v) < kDragDistance))
            return;
        dragged = true;
        dragRan = DragMovieOut(movie) && ScreenHasClipboard();
        // A negative key state means the button still counts as down.
        if (dragRan && GetKeyState(VK_LBUTTON) < 0) {
            // The window system's drag took the release: the window layer
            // still holds the button down until it hears of it.
            POINT cursor{};
            GetCursorPos(&cursor);
            InjectMouseButton(MouseButton::kLeft, false, cursor);
        }
    });
    busy = false;
    return dragged;
}

bool MovieControllerObject::MouseDown(const EventRecord& event) {
    const Point local = ToLocal(window, event.where);
    Rect box;
    GetMovieBox(movie, &box);
    if (PtInRect(local, &box)) {
        // The drag is tried first because it follows the mouse until release; a press that stayed
        // in place comes back false and goes on as a click.
        if (dragEnabled && window != nullptr && DragsMovieOut(event)) return true;
        (void)Dispatch(mcActionMovieClick, const_cast<EventRecord*>(&event));
        return true;
    }
    if (!BarShown()) return false;
    const BarLayout layout = Layout();
    const TimeValue duration = GetMovieDuration(movie);
    switch (HitBar(layout, local)) {
        case BarPart::kSpeaker: {
            // Muting flips the sign and so keeps the level: 200 becomes -200, and the next press
            // brings 200 back.
            std::int16_t volume = static_cast<std::int16_t>(-GetMovieVolume(movie));
            (void)Dispatch(mcActionSetVolume, &volume);
            return true;
        }
        case BarPart::kPlay:
            TogglePlay();
            return true;
        case BarPart::kStepBack:
            (void)Dispatch(mcActionStep, reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)));
            return true;
        case BarPart::kStepForward:
            (void)Dispatch(mcActionStep, reinterpret_cast<void*>(static_cast<std::intptr_t>(1)));
            return true;
        case BarPart::kSlider: {
            busy = true;
            if ((event.modifiers & shiftKey) != 0) {
                // Shift-drag selects from the current time (or the selection's
                // far end) to where the mouse is.
                const TimeValue at = SliderXToTime(layout, local.h, duration);
                TimeValue begin = 0, length = 0;
                GetMovieSelection(movie, &begin, &length);
                const TimeValue now = GetMovieTime(movie, nullptr);
                // With 100 to 200 selected, a press at 180 is 80 from the beginning and 20 from
                // the end, so 100 stays fixed and 100 to 180 is selected. At equal distances the
                // end stays fixed.
                if (length <= 0)
                    selectionAnchor = now;
                else
                    selectionAnchor = std::abs(at - begin) > std::abs(at - (begin + length))
                                          ? begin
                                          : begin + length;
                // Selecting once before tracking makes a shift-click without any movement work
                // too.
                ExtendSelectionTo(selectionAnchor, at);
                TrackMouseUntilReleased(window, event.where, [&](Point global) {
                    ExtendSelectionTo(selectionAnchor,
                                      SliderXToTime(layout, ToLocal(window, global).h, duration));
                });
            } else {
                // Scrubbing: the movie stands still under the thumb, and moves
                // that piled up are one seek.
                const Fixed rate = GetMovieRate(movie);
                if (rate != 0) (void)Play(0);
                GoTo(SliderXToTime(layout, local.h, duration));
                TrackMouseUntilReleased(window, event.where, [&](Point global) {
                    GoTo(SliderXToTime(layout, ToLocal(window, global).h, duration));
                });
                // The rate from before the press comes back, not the preferred one; a movie that
                // stood still stays so.
                if (rate != 0) (void)Play(rate);
            }
            busy = false;
            return true;
        }
        case BarPart::kGrowBox: {
            busy = true;
            // The top left corner and the grab offset are taken before tracking, since each move
            // below changes `bounds`.
            const Point origin{bounds.top, bounds.left};
            // How far the press was from the bottom right corner, so the corner does not jump to
            // the mouse. A press at 395 with the right edge at 400 gives -5, and a mouse at 445
            // then puts the edge at 450.
            const int grabH = local.h - bounds.right, grabV = local.v - bounds.bottom;
            TrackMouseUntilReleased(window, event.where, [&](Point global) {
                const Point at = ToLocal(window, global);
                const int minWidth = 4 * kButtonWidth;
                int width = std::max(minWidth, at.h - grabH - origin.h);
                int height = std::max(kBarHeight, at.v - grabV - origin.v);
                if (!EmptyRect(&growBounds)) {
                    // `growBounds` limits the size by its own width and height, wherever it lies;
                    // a limit below the smallest size gives way to that size.
                    width = std::min(width, std::max(minWidth, growBounds.right - growBounds.left));
                    height = std::min(
                        height, std::max<int>(kBarHeight, growBounds.bottom - growBounds.top));
                }
                const Rect wanted{origin.v, origin.h, static_cast<std::int16_t>(origin.v + height),
                                  static_cast<std::int16_t>(origin.h + width)};
                (void)MCSetControllerBoundsRect(self, &wanted);
            });
            busy = false;
            return true;
        }
        case BarPart::kNone:
            return false;
    }
    return false;
}
