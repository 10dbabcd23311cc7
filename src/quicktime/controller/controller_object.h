// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/controller/control_bar.h"
#include "quicktime/controller/movie_controller.h"
#include "win/win_types.h"

// The state of one standard controller, behind its component instance.
// Split by job: movie_controller.cpp (creation, events, actions),
// controller_playback.cpp (the clock, idle time, drawing),
// controller_tracking.cpp (presses and keys), controller_editing.cpp.
class MovieControllerObject final : public ComponentImplementation {
  public:
    ~MovieControllerObject() override;

    // Carries out an action: the filter first, then the controller's own
    // handling unless the filter took it.
    [[nodiscard]] OSErr Dispatch(mcAction action, void* params);
    [[nodiscard]] OSErr Handle(mcAction action, void* params);

    // Layout.
    void PlaceMovie(const Rect& bounds);
    Rect BarRect() const;
    BarLayout Layout() const;
    bool BarShown() const { return visible; }
    // The bar takes room below the movie (attached and shown).
    bool BarBelowMovie() const { return visible && attached; }
    // The badge over the movie's bottom left corner, while the bar is hidden.
    bool BadgeShown() const { return useBadge && !visible; }
    Rect BadgeRect() const;
    void DrawBadge();
    void EraseBar();  // where the bar was, before it moves or hides

    // Playback and drawing (controller_playback.cpp).
    [[nodiscard]] OSErr Play(Fixed rate);
    void Idle();
    void AnchorClock();
    void ScheduleTimer();
    void StopTimer();
    void GoTo(TimeValue time);
    void DrawAll();
    void DrawFrameIfChanged(bool force);
    void DrawBarPart(bool sliderOnly);
    void DrawBarIfChanged();
    bool IsPlaying() const;
    // The span playback keeps to: the selection when only it plays.
    void PlayBounds(TimeValue* low, TimeValue* high) const;

    // Sound (controller_sound.cpp): started at the movie's time and rate,
    // stopped at once; its clock while it reaches a device.
    void StartSound();
    void StopSound();
    bool SoundTime(TimeValue64* time);

    // Input (controller_tracking.cpp).
    bool MouseDown(const EventRecord& event);
    bool Key(const EventRecord& event);
    // A press in the movie with drag enabled: true when it dragged the movie.
    bool DragsMovieOut(const EventRecord& event);
    void TogglePlay();
    void Step(long frames, bool extendSelection);
    void ExtendSelectionTo(TimeValue from, TimeValue to);

    // Editing (controller_editing.cpp).
    void Edited();

    // The bar's parts described to the window layer for screen readers
    // (controller_accessibility.cpp), each time the bar is drawn; withdrawn
    // when the controller goes.
    void PublishParts();
    void WithdrawParts();

    MovieController self = nullptr;
    Movie movie = nullptr;
    GrafPtr port = nullptr;
    HWND window = nullptr;
    Rect bounds;    // the movie and the bar below it; only the bar when detached
    Rect apartBar;  // where a detached bar is
    std::int32_t creationFlags = 0;
    std::int32_t flags = 0;
    bool visible = true;
    bool attached = true;
    bool active = true;
    bool editing = false;
    bool keysEnabled = false;
    bool looping = false;
    bool palindrome = false;
    bool playSelectionOnly = false;
    bool useBadge = false;
    bool dragEnabled = true;
    Rect growBounds;  // empty: no grow box
    std::int16_t volumeStep = 64;
    TimeValue pendingSelectionBegin = -1;  // action 29 waits for 30
    TimeValue selectionAnchor = -1;        // the fixed end of a selection being extended

    MCActionFilterWithRefConProcPtr filter = nullptr;
    long refCon = 0;

    // The clock: movie time = anchorTime + (now - anchorMs) × rate.
    DWORD anchorMs = 0;
    TimeValue anchorTime = 0;
    Fixed anchorRate = 0;
    bool timerRunning = false;
    bool soundStarted = false;  // the controller started the movie's sound
    bool soundDriven = false;   // the last time came from the sound's clock

    // What is on the screen, so only what changed is drawn again.
    long drawnFrame = -2;
    int drawnThumb = -1;
    bool drawnPlaying = false;
    bool busy = false;  // inside tracking: idle time does not draw

    MovieEditState undoState = nullptr;
    const char* undoName = nullptr;  // "Cut", "Paste", "Clear"
    std::int32_t menuModifiers = 0;
    bool keyUsed = false;
};

inline constexpr UINT_PTR kPlaybackTimerId = 0x4D43;

MovieControllerObject* ControllerOf(MovieController controller);
