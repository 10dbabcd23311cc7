// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/movie_rect.h"
#include "quicktime/draw/ports.h"

// Drawing into the current port: rectangles, the pen, text. Each call that
// changes pixels tells the port's surface what it changed (gathered until
// EndUpdate inside an update). Without a current port with pixels they do
// nothing. Coordinates are the port's: (0, 0) at its top left.

using Rect = MovieRect;
using ConstStr255Param = const unsigned char*;  // a counted string
using WindowPtr = GrafPtr;                      // a window's port

// Font numbers of TextFont.
inline constexpr std::int16_t systemFont = 0;
inline constexpr std::int16_t applFont = 1;

void SetRect(Rect* r, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
// Moves every side `dh` and `dv` inwards; negative values grow the
// rectangle. A rectangle that would turn inside out becomes empty (0s).
void InsetRect(Rect* r, std::int16_t dh, std::int16_t dv);
bool EmptyRect(const Rect* r);
// Whether `point` lies inside (top and left in, bottom and right out).
bool PtInRect(Point point, const Rect* r);

// Fills the rectangle with the port's background (white).
void EraseRect(const Rect* r);
// Fills it with black (the pen's pattern).
void PaintRect(const Rect* r);
// A one-pixel black line just inside the rectangle.
void FrameRect(const Rect* r);

void MoveTo(std::int16_t h, std::int16_t v);
void GetPen(Point* pen);

void TextFont(std::int16_t font);
void TextSize(std::int16_t size);
// Draws the counted string in black with its baseline at the pen and moves
// the pen past it.
void DrawString(ConstStr255Param text);
// The width the string would take in the port's font and size.
std::int16_t StringWidth(ConstStr255Param text);

// An update of a window's port: BeginUpdate takes the window's pending
// paint (its background erased, its update region validated), and until
// EndUpdate rectangles and text are drawn only inside what was to be
// painted; what was drawn is shown together at EndUpdate. A second update
// right after the first finds nothing left to paint, so drawing in it
// changes nothing. An offscreen port's update only gathers the report.
void BeginUpdate(WindowPtr window);
void EndUpdate(WindowPtr window);

// Placing a window for fast drawing. Every surface here has the screen's
// pixel format, so no position is better than another: the window stays.
void AlignWindow(WindowPtr window, bool front, const Rect* alignmentRect, void* alignmentProc);
// Makes the content area of the port's window `width` × `height` pixels
// (the window's frame and caption added around it); with `update` the new
// area is invalidated so the window repaints.
void SizeWindow(WindowPtr window, std::int16_t width, std::int16_t height, bool update);
