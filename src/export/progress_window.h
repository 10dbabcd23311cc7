// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/events/event_record.h"
#include "quicktime/movie/movie_types.h"
#include "quicktime/toolbox/dialogs.h"

// The conversion progress window: the procedures the engine calls during a
// long operation on an opened movie (export, hint, flatten, paste...) or
// while it reads a still image. Open (message 0) shows a window in front of
// all others from dialog 1000, with the operation's name, picture 128, the
// progress control and the time remaining; each update (message 1) moves
// them on and looks for a press on Stop, Escape or Ctrl+period, answering
// -128 to stop the operation; close (message 2) takes the window away. One
// window at a time.

// The movie progress procedure. The movie and `refCon` are not used.
[[nodiscard]] OSErr ProgressWindowProc(Movie movie, std::int16_t message, std::int16_t operation,
                                       Fixed fraction, long refCon);
// The still-image progress procedure: the same window, operation 0.
[[nodiscard]] OSErr ImageProgressProc(std::int16_t message, Fixed fraction, long refCon);
// Draws picture 128 of the program's resources framed into item 3.
void DrawProgressPicture(DialogPtr dialog, std::int16_t item);
// Told of items hit through the window's own event handling: a hit on Stop
// stops the operation at its next update.
std::int16_t ProgressDialogCallback(EventRecord* event, DialogPtr dialog, std::int16_t itemHit);

// The drawing procedure given to item 3; none until start-up makes the
// procedures known.
extern UserItemProcPtr pictureItemProcRef;

// The window while an operation runs, for those who look at it (tests, the
// bench); none between operations.
DialogPtr ProgressDialog();
