// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "quicktime/controller/controller_object.h"
#include "quicktime/controller/frame_steps.h"
#include "quicktime/draw/movie_drawing.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/movie_sound.h"
#include "win/message_api.h"
#include "win/window_api.h"

// Playback in real time: the movie's time follows a clock anchored when it
// started (or changed rate), so a late timer never slows the movie: the
// frames in between are simply not drawn.

void MovieControllerObject::PlayBounds(TimeValue* low, TimeValue* high) const {
    *low = 0;
    *high = GetMovieDuration(movie);
    if (!playSelectionOnly) return;
    TimeValue begin = 0, length = 0;
    GetMovieSelection(movie, &begin, &length);
    // An empty selection does not limit playback: the span stays the whole movie.
    if (length <= 0) return;
    *low = begin;
    *high = begin + length;
}

bool MovieControllerObject::IsPlaying() const { return GetMovieRate(movie) != 0; }

// Needed after a jump in time or a new rate during playback: Idle measures from this anchor, and
// an old one would throw the movie back to where it had been heading.
void MovieControllerObject::AnchorClock() {
    anchorMs = GetTickCount();
    anchorTime = GetMovieTime(movie, nullptr);
    anchorRate = GetMovieRate(movie);
}

OSErr MovieControllerObject::Play(Fixed rate) {
    if (rate == 0) {
        StopMovie(movie);
        StopSound();
        StopTimer();
        // The whole bar, because the play button changes its face as well.
        DrawBarPart(false);
        return noErr;
    }
    TimeValue low = 0, high = 0;
    PlayBounds(&low, &high);
    if (high <= low) return noErr;  // nothing to play
    const TimeValue now = GetMovieTime(movie, nullptr);
    // At an end, playing towards it starts over from the other end.
    if (rate > 0 && (now >= high || now < low)) SetMovieTimeValue(movie, low);
    // Backwards, a time of exactly low has nothing left to play, so it starts from high.
    if (rate < 0 && (now <= low || now > high)) SetMovieTimeValue(movie, high);
    // The rate goes in first: AnchorClock, StartSound and ScheduleTimer all read it back from the
    // movie.
    SetMovieRate(movie, rate);
    AnchorClock();
    StartSound();
    DrawFrameIfChanged(false);
    DrawBarPart(false);
    ScheduleTimer();
    return noErr;
}

namespace {

// What reaching an end of the play bounds did to playback.
enum class EndStep { kPlaying, kTurned, kStopped };

struct Playhead {
    long double time = 0;
    EndStep step = EndStep::kPlaying;
};

// The movie's time by the clock: the sound's own while it plays (a sound
// played out is at its end, whatever its last frames rounded to), else the
// wall clock from the anchor.
long double ClockTime(MovieControllerObject& c, Fixed rate, TimeValue low, TimeValue high) {
    TimeValue64 soundTime = 0;
    if (c.SoundTime(&soundTime))
        return MovieSoundFinished(c.movie) ? (rate > 0 ? high : low)
                                           : static_cast<long double>(soundTime);
    const TimeScale scale = GetMovieTimeScale(c.movie);
    const long double elapsed = static_cast<DWORD>(GetTickCount() - c.anchorMs) / 1000.0L;
    return c.anchorTime + elapsed * scale * rate / fixed1;
}

// Past an end the movie stops there, starts over from the other end
// (looping), or turns back (palindrome, which reverses the movie's rate).
Playhead EndOrLoop(MovieControllerObject& c, long double t, Fixed rate, TimeValue low,
                   TimeValue high) {
    if (high <= low) return {static_cast<long double>(low), EndStep::kStopped};
    const bool pastHigh = rate > 0 && t >= high;
    const bool pastLow = rate < 0 && t <= low;
    if (!pastHigh && !pastLow) return {t, EndStep::kPlaying};
    if (!c.looping) return {static_cast<long double>(pastHigh ? high : low), EndStep::kStopped};
    if (c.palindrome) {
        SetMovieRate(c.movie, -rate);
        return {pastHigh ? std::max<long double>(low, high - (t - high))
                         : std::min<long double>(high, low + (low - t)),
                EndStep::kTurned};
    }
    const auto span = static_cast<long double>(high - low);
    return {pastHigh ? low + std::fmod(t - high, span) : high - std::fmod(low - t, span),
            EndStep::kTurned};
}

}  // namespace

// Each tick: follow a rate set from outside, read the clock, deal with an
// end or a loop, then draw what changed.
void MovieControllerObject::Idle() {
    const Fixed rate = GetMovieRate(movie);
    if (rate == 0) {  // stopped from outside
        if (timerRunning) StopTimer();
        StopSound();
        if (drawnPlaying) DrawBarPart(false);
        return;
    }
    if (rate != anchorRate) {  // started or changed from outside
        AnchorClock();
        StartSound();
    }
    TimeValue low = 0, high = 0;
    PlayBounds(&low, &high);
    const Playhead next = EndOrLoop(*this, ClockTime(*this, rate, low, high), rate, low, high);
    SetMovieTimeValue(movie, static_cast<TimeValue>(next.time));
    if (next.step == EndStep::kStopped) {
        StopMovie(movie);
        StopSound();
        StopTimer();
    } else if (next.step == EndStep::kTurned) {
        // The clock starts again from here.
        AnchorClock();
        StartSound();
    }
    if (!busy) {
        DrawFrameIfChanged(false);
        DrawBarIfChanged();
    }
    if (next.step != EndStep::kStopped) ScheduleTimer();
}

void MovieControllerObject::ScheduleTimer() {
    // Without a window there is no timer, and time moves on only when Idle is called from
    // elsewhere.
    if (window == nullptr) return;
    const Fixed rate = GetMovieRate(movie);
    if (rate == 0) {
        StopTimer();
        return;
    }
    // Wake for the next frame, or for the thumb's next pixel, whichever
    // comes first; at least every tenth of a second.
    const TimeValue now = GetMovieTime(movie, nullptr);
    const FrameSpan span = FrameSpanAt(movie, now);
    // Backwards, the next picture appears one unit before this frame's start.
    const TimeValue next = rate > 0 ? span.end : span.start - 1;
    const TimeScale scale = std::max<TimeScale>(1, GetMovieTimeScale(movie));
    const long double units =
        std::max<long double>(1, std::abs(static_cast<long double>(next - now)));
    // 20 units at scale 600 and rate 1 are 33.3 ms; at half the rate they are 66.7 ms.
    long double ms = units * 1000 / scale * fixed1 / std::abs(static_cast<long double>(rate));
    ms = std::clamp<long double>(ms, 1, 100);
    // Setting the same id on the same window replaces the timer, so each pass can choose a new
    // interval without piling timers up.
    SetTimer(window, kPlaybackTimerId, static_cast<UINT>(ms), nullptr);
    timerRunning = true;
}

void MovieControllerObject::StopTimer() {
    // The window may already be destroyed, and its timers with it; the flag is cleared either way.
    if (timerRunning && window != nullptr && IsWindow(window)) KillTimer(window, kPlaybackTimerId);
    timerRunning = false;
}

void MovieControllerObject::GoTo(TimeValue time) {
    SetMovieTimeValue(movie, std::clamp<TimeValue>(time, 0, GetMovieDuration(movie)));
    if (IsPlaying()) {
        // Silenced at once, the sound goes on from the new time.
        AnchorClock();
        StartSound();
    }
    DrawFrameIfChanged(false);
    DrawBarPart(true);
}

// drawnFrame starts at -2, which matches neither a sample index nor the -1 for no frame, so the
// first call draws even where there is no video.
void MovieControllerObject::DrawFrameIfChanged(bool force) {
    const TimeValue now = GetMovieTime(movie, nullptr);
    const long frame = FrameIndexAt(movie, now);
    // The end of the movie shows its last frame, which is already there.
    if (!force && (frame == drawnFrame || (frame < 0 && now >= GetMovieDuration(movie)))) return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    (void)DrawMovieFrame(movie);
    SetPort(saved);
    drawnFrame = frame;
    // The new frame has just covered the corner where the badge sits.
    if (BadgeShown()) DrawBadge();
}

Rect MovieControllerObject::BadgeRect() const {
    Rect box;
    GetMovieBox(movie, &box);
    // The badge shrinks to the movie's shorter side, so it does not stick out of a small movie.
    const int size = std::min({kBadgeSize, box.right - box.left, box.bottom - box.top});
    return Rect{static_cast<std::int16_t>(box.bottom - size), box.left, box.bottom,
                static_cast<std::int16_t>(box.left + size)};
}

void MovieControllerObject::DrawBadge() {
    QImage* pixels = GetPortPixels(port);
    const Rect badge = BadgeRect();
    if (pixels == nullptr || EmptyRect(&badge)) return;
    ::DrawBadge(*pixels, badge);
    PortChanged(port,
                QRect(badge.left, badge.top, badge.right - badge.left, badge.bottom - badge.top)
                    .intersected(pixels->rect()));
}

// Must run before visible, attached or the bar's place changes, since it asks BarShown and BarRect
// for the old state.
void MovieControllerObject::EraseBar() {
    const Rect bar = BarRect();
    if (!BarShown() || EmptyRect(&bar)) return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    EraseRect(&bar);
    SetPort(saved);
}

void MovieControllerObject::DrawBarPart(bool sliderOnly) {
    PublishParts();
    if (!BarShown()) return;
    QImage* pixels = GetPortPixels(port);
    if (pixels == nullptr) return;
    const BarLayout layout = Layout();
    BarLook look;
    look.playing = IsPlaying();
    look.muted = GetMovieVolume(movie) < 0;
    look.active = active;
    look.time = GetMovieTime(movie, nullptr);
    look.duration = GetMovieDuration(movie);
    GetMovieSelection(movie, &look.selectionStart, &look.selectionDuration);
    const int thumb = TimeToSliderX(layout, look.time, look.duration);
    if (look.playing != drawnPlaying) sliderOnly = false;
    const QRect drawn = DrawBar(*pixels, layout, look, sliderOnly);
    drawnThumb = thumb;
    drawnPlaying = look.playing;
    PortChanged(port, drawn.intersected(pixels->rect()));
}

void MovieControllerObject::DrawBarIfChanged() {
    // While playing, the bar changes only where the thumb moved or when the
    // play button flips.
    if (!BarShown()) return;
    const BarLayout layout = Layout();
    const int thumb = TimeToSliderX(layout, GetMovieTime(movie, nullptr), GetMovieDuration(movie));
    // Several passes may fall on the same thumb pixel in a long movie; those draw nothing.
    if (thumb == drawnThumb && IsPlaying() == drawnPlaying) return;
    DrawBarPart(true);
}

void MovieControllerObject::DrawAll() {
    DrawFrameIfChanged(true);
    DrawBarPart(false);
}
