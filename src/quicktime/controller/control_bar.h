// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRgb>

#include "quicktime/movie/movie_types.h"
#include "quicktime/toolbox/quickdraw.h"

// The standard controller's bar: 16 pixels high below the movie, from left
// to right the speaker, play/pause, the time slider (the selection as a
// band, a thumb at the current time), step back and forward, and the grow
// box. Layout, hit testing and drawing; the controller decides what a hit
// does.

inline constexpr int kBarHeight = 16;
inline constexpr int kButtonWidth = 16;
inline constexpr int kThumbWidth = 7;

inline constexpr QRgb kBarFace = qRgb(212, 212, 212);
inline constexpr QRgb kBarIcon = qRgb(32, 32, 32);
inline constexpr QRgb kSliderGroove = qRgb(255, 255, 255);
inline constexpr QRgb kSelectionBand = qRgb(96, 128, 208);
inline constexpr QRgb kThumbFace = qRgb(64, 64, 64);

enum class BarPart { kNone, kSpeaker, kPlay, kSlider, kStepBack, kStepForward, kGrowBox };

struct BarLayout {
    Rect bar;
    Rect speaker;  // empty when suppressed
    Rect play;
    Rect slider;
    Rect stepBack;  // empty when suppressed
    Rect stepForward;
    Rect grow;  // empty without grow-box limits
};

// `flags` are the controller flags (mcFlagSuppressStepButtons,
// mcFlagSuppressSpeakerButton). Parts that do not fit the width are left
// out from the right.
BarLayout LayoutBar(const Rect& bar, std::int32_t flags, bool growBox);
BarPart HitBar(const BarLayout& layout, Point point);

// The slider's track: where times map, inside the slider by half a thumb.
int SliderLeft(const BarLayout& layout);
int SliderRight(const BarLayout& layout);
int TimeToSliderX(const BarLayout& layout, TimeValue time, TimeValue duration);
TimeValue SliderXToTime(const BarLayout& layout, int x, TimeValue duration);

struct BarLook {
    bool playing = false;
    bool muted = false;
    bool active = true;
    TimeValue time = 0;
    TimeValue duration = 0;
    TimeValue selectionStart = 0;
    TimeValue selectionDuration = 0;
};

inline constexpr int kBadgeSize = 12;
inline constexpr QRgb kBadgeFace = qRgb(64, 64, 64);
inline constexpr QRgb kBadgeMark = qRgb(255, 255, 255);

// The badge that stands for a hidden bar: a small dark square with a play
// mark, drawn into `box`.
void DrawBadge(QImage& pixels, const Rect& box);

// Draws the bar (or only the slider with `sliderOnly`) into `pixels`;
// answers the area drawn.
QRect DrawBar(QImage& pixels, const BarLayout& layout, const BarLook& look, bool sliderOnly);
