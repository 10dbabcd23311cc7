// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/toolbox/quickdraw.h"

// Controls of the engine's dialogs: push buttons and progress controls,
// each a control of the window layer in the dialog's window, so the screen
// draws them in its own style. Handles are checked on every use: a control
// of a disposed dialog is ignored.
struct ControlRecord;
using ControlHandle = ControlRecord*;

// Part codes.
inline constexpr std::int16_t kControlNoPart = 0;
inline constexpr std::int16_t kControlButtonPart = 10;
inline constexpr std::int16_t kControlInactivePart = 255;

void SetControlMinimum(ControlHandle control, std::int32_t minimum);
void SetControlMaximum(ControlHandle control, std::int32_t maximum);
// Kept within minimum and maximum.
void SetControlValue(ControlHandle control, std::int32_t value);
std::int32_t GetControlMaximum(ControlHandle control);
std::int32_t GetControlValue(ControlHandle control);

// Highlights `part` (a button shows pressed for kControlButtonPart), 0
// removes the highlight, 255 makes the control inactive.
void HiliteControl(ControlHandle control, std::int16_t part);
// The highlighted part.
std::int16_t GetControlHilite(ControlHandle control);

// The control's box in its window.
void GetControlBounds(ControlHandle control, Rect* bounds);

// Follows a press that began at `start` (the window's coordinates): the
// button shows pressed while the mouse is over it. Answers the part where
// the button was released, 0 when outside (or when the press did not begin
// on the control). `actionProc` is unused (null).
std::int16_t TrackControl(ControlHandle control, Point start, void* actionProc);

// For the dialog module: controls over windows of the window layer.
ControlHandle NewControlForWindow(void* controlWindow, bool isProgress);
void DisposeControlRecord(ControlHandle control);
bool IsValidControl(ControlHandle control);
void* GetControlWindow(ControlHandle control);
