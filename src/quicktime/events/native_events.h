// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/events/event_record.h"
#include "win/win_types.h"

// A window's message as the movie window hands it on: the message itself,
// its time and the cursor position of the message taken last.
struct MSG;

// Turns the native message into an event record: mouse presses and
// releases (left button), key presses and releases (auto-repeat presses as
// autoKey; WM_CHAR says nothing the press did not, so it becomes a null
// event), painting as an update and (MDI) activation as an activate event
// whose message is the window's handle value, and everything else (the window's
// timer among it) as a null event, on which a controller does its idle
// work. The modifiers are the keyboard state as of the message. Answers
// false only without a message or record.
bool WinEventToMacEvent(const MSG* message, EventRecord* event);

// The character code a key press makes (0 for none): letters, digits,
// space, Return, Escape, the arrows, '.' and ','; `shifted` for capitals.
std::uint8_t CharCodeOfVirtualKey(int virtualKey, bool shifted);

// The keyboard's modifier keys now, as event modifiers.
std::uint16_t CurrentEventModifiers();
