// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/draw/ports.h"  // Point

// The event record the movie controller and the toolbox dialogs take.
struct EventRecord {
    std::uint16_t what = 0;     // kind, below
    std::uint32_t message = 0;  // keys: character code in the low byte, key code above it;
                                // update and activate: the window's handle value
    std::uint32_t when = 0;     // ticks
    Point where;                // the cursor, in screen coordinates
    std::uint16_t modifiers = 0;
};

// Kinds.
inline constexpr std::uint16_t nullEvent = 0;
inline constexpr std::uint16_t mouseDown = 1;
inline constexpr std::uint16_t mouseUp = 2;
inline constexpr std::uint16_t keyDown = 3;
inline constexpr std::uint16_t keyUp = 4;
inline constexpr std::uint16_t autoKey = 5;
inline constexpr std::uint16_t updateEvt = 6;
inline constexpr std::uint16_t activateEvt = 8;
inline constexpr std::uint16_t osEvt = 15;

// Masks: 1 << kind.
inline constexpr std::uint16_t mDownMask = 1u << mouseDown;
inline constexpr std::uint16_t mUpMask = 1u << mouseUp;
inline constexpr std::uint16_t keyDownMask = 1u << keyDown;
inline constexpr std::uint16_t keyUpMask = 1u << keyUp;
inline constexpr std::uint16_t autoKeyMask = 1u << autoKey;
inline constexpr std::uint16_t updateMask = 1u << updateEvt;
inline constexpr std::uint16_t activMask = 1u << activateEvt;
inline constexpr std::uint16_t everyEvent = 0xFFFF;

// Modifiers.
inline constexpr std::uint16_t activeFlag = 0x0001;  // activate events: becoming active
inline constexpr std::uint16_t cmdKey = 0x0100;      // Ctrl on this keyboard
inline constexpr std::uint16_t shiftKey = 0x0200;
inline constexpr std::uint16_t alphaLock = 0x0400;
inline constexpr std::uint16_t optionKey = 0x0800;  // Alt on this keyboard
inline constexpr std::uint16_t controlKey = 0x1000;

inline constexpr std::uint32_t charCodeMask = 0x000000FF;
inline constexpr std::uint32_t keyCodeMask = 0x0000FF00;

// Character codes of the keys that make none of their own.
inline constexpr std::uint8_t kLeftArrowCharCode = 0x1C;
inline constexpr std::uint8_t kRightArrowCharCode = 0x1D;
inline constexpr std::uint8_t kUpArrowCharCode = 0x1E;
inline constexpr std::uint8_t kDownArrowCharCode = 0x1F;
inline constexpr std::uint8_t kEscapeCharCode = 0x1B;
inline constexpr std::uint8_t kReturnCharCode = 0x0D;
inline constexpr std::uint8_t kSpaceCharCode = 0x20;
