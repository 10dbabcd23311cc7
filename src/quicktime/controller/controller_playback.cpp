/*
 * Moves a playing movie along in real time and repaints only what changed. Play sets the rate,
 * anchors the clock, starts the sound and arms the timer; each Idle pass then takes the time from
 * the sound or from the anchor, bends it at the ends of the played span, stores it in the movie
 * and draws. The movie's own rate decides whether it plays, and Idle compares it with anchorRate
 * to notice a change made elsewhere. drawnFrame, drawnThumb and drawnPlaying hold what is on the
 * screen, which lets a pass that changes nothing paint nothing.
 */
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

void MovieControllerObject::Idle() {
    const Fixed rate = GetMovieRate(movie);
    if (rate == 0) {
        if (timerRunning) StopTimer();
        StopSound();
        // The bar still shows a playing movie, so someone else stopped it; one full redraw flips
        // the button, and later passes find drawnPlaying false.
        if (drawnPlaying) DrawBarPart(false);
        return;
    }
    if (rate != anchorRate) {  // started or changed from outside
        AnchorClock();
        StartSound();
    }
    TimeValue low = 0, high = 0;
    PlayBounds(&low, &high);
    long double t = 0;
    TimeValue64 soundTime = 0;
    if (SoundTime(&soundTime)) {
        // A sound played out is at its end, whatever its last frames rounded to.
        t = MovieSoundFinished(movie) ? (rate > 0 ? high : low)
                                      : static_cast<long double>(soundTime);
    } else {
        const TimeScale scale = GetMovieTimeScale(movie);
        // The unsigned difference stays right when the tick count wraps: an anchor of 0xFFFFFFF0
        // and a tick of 0x10 give 32 ms.
        const long double elapsed = static_cast<DWORD>(GetTickCount() - anchorMs) / 1000.0L;
        // At scale 600 and rate 1, 250 ms after an anchor at 1000 gives 1000 + 0.25 × 600 = 1150;
        // at rate 2 it gives 1300.
        t = anchorTime + elapsed * scale * rate / fixed1;
    }
    bool stop = false;
    bool turned = false;  // looped or reversed: the clock starts again from here
    if (high <= low) {
        stop = true;
        t = low;
    } else if (rate > 0 && t >= high) {
        if (looping && palindrome) {
            // The overshoot is reflected: in a span of 0 to 1000, a time of 1030 becomes 970. A
            // pass so late that it would cross the whole span stops at the other end.
            t = std::max<long double>(low, high - (t - high));
            SetMovieRate(movie, -rate);
            turned = true;
        } else if (looping) {
            // The remainder skips loops that a late pass missed: in a span of 0 to 1000, a time of
            // 2030 lands on 30.
            t = low + std::fmod(t - high, static_cast<long double>(high - low));
            turned = true;
        } else {
            t = high;
            stop = true;
        }
    } else if (rate < 0 && t <= low) {
        if (looping && palindrome) {
            t = std::min<long double>(high, low + (low - t));
            SetMovieRate(movie, -rate);
            turned = true;
        } else if (looping) {
            // The same wrap backwards: -30 in a span of 0 to 1000 becomes 970.
            t = high - std::fmod(low - t, static_cast<long double>(high - low));
            turned = true;
        } else {
            t = low;
            stop = true;
        }
    }
    // The fraction is cut off only in the stored time. The anchor stays as it was on an ordinary
    // pass, so the lost fractions do not add up.
    SetMovieTimeValue(movie, static_cast<TimeValue>(t));
    if (stop) {
        StopMovie(movie);
        StopSound();
        StopTimer();
    } else if (turned) {
        // Only now, with the new time and perhaps the reversed rate stored, can the anchor be
        // taken from the movie.
        AnchorClock();
        StartSound();
    }
    if (!busy) {
        DrawFrameIfChanged(false);
        DrawBarIfChanged();
    }
    if (!stop) ScheduleTimer();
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
    if (!BarShown()) return;
    QImage* pixels = GetPortPixels(port);
    if (pixels == nullptr) return;
    const BarLayout layout = Layout();
    BarLook look;
    look.playing = IsPlaying();
    // A negative volume means muted, and its size keeps the loudness to come back to.
    look.muted = GetMovieVolume(movie) < 0;
    look.active = active;
    look.time = GetMovieTime(movie, nullptr);
    look.duration = GetMovieDuration(movie);
    GetMovieSelection(movie, &look.selectionStart, &look.selectionDuration);
    const int thumb = TimeToSliderX(layout, look.time, look.duration);
    // The play button is not part of the slider, so a change of play state widens the drawing to
    // the whole bar.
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
