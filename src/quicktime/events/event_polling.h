// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "quicktime/events/event_record.h"

// Taking input from the window layer's queue outside its message loop: what
// a long operation's progress procedure polls for, and what a control does
// while the button is held. Polling asks the display for input that is
// waiting, so presses and keys arrive while the program is busy.

// Takes the oldest pending event of a kind in `mask` (mouse down, mouse up,
// key down with auto-repeat, key up) without waiting. The event is
// consumed: its message is removed and goes to no window. False when none
// is pending (the record is then a null event).
bool GetNextEvent(std::uint16_t mask, EventRecord* event);

// From screen coordinates to those of the current port's window.
void GlobalToLocal(Point* point);

// Whether the key event is the command key with character `test`
// ('.' for command-period).
bool IsCmdChar(const EventRecord* event, std::int16_t test);

// Follows the mouse while its left button is held, with the mouse captured
// by `window` (the window layer's window the press began in), so moves
// and the release outside it still come: each time it moved,
// `moved` is called with the latest position (screen coordinates; moves
// that queued up meanwhile are taken together, so slow work per move does
// not fall behind). Other messages meanwhile are dispatched as usual.
// Answers where the button was released (or the last position known when
// no more input can come).
Point TrackMouseUntilReleased(void* window, Point start, const std::function<void(Point)>& moved);
