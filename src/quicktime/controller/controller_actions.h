// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Movie controller actions, by number, with what their parameter holds. A
// value parameter is passed in the pointer itself (cast through
// std::intptr_t), a pointer parameter points at the value.
using mcAction = std::int16_t;

inline constexpr mcAction mcActionIdle = 1;                    // none
inline constexpr mcAction mcActionDraw = 2;                    // WindowPtr (the port)
inline constexpr mcAction mcActionActivate = 3;                // none
inline constexpr mcAction mcActionDeactivate = 4;              // none
inline constexpr mcAction mcActionMouseDown = 5;               // EventRecord*
inline constexpr mcAction mcActionKey = 6;                     // EventRecord*
inline constexpr mcAction mcActionPlay = 8;                    // Fixed rate value; 0 stops
inline constexpr mcAction mcActionGoToTime = 12;               // TimeRecord*
inline constexpr mcAction mcActionSetVolume = 14;              // std::int16_t* (8.8)
inline constexpr mcAction mcActionGetVolume = 15;              // std::int16_t* out
inline constexpr mcAction mcActionStep = 18;                   // long value: frames, signed
inline constexpr mcAction mcActionSetLooping = 21;             // bool value
inline constexpr mcAction mcActionGetLooping = 22;             // bool* out
inline constexpr mcAction mcActionSetLoopIsPalindrome = 23;    // bool value
inline constexpr mcAction mcActionGetLoopIsPalindrome = 24;    // bool* out
inline constexpr mcAction mcActionSetGrowBoxBounds = 25;       // Rect* (largest size)
inline constexpr mcAction mcActionControllerSizeChanged = 26;  // none
inline constexpr mcAction mcActionSetSelectionBegin = 29;      // TimeRecord*
inline constexpr mcAction mcActionSetSelectionDuration = 30;   // TimeRecord*; sets the selection
inline constexpr mcAction mcActionSetKeysEnabled = 32;         // bool value
inline constexpr mcAction mcActionGetKeysEnabled = 33;         // bool* out
inline constexpr mcAction mcActionSetPlaySelection = 34;       // bool value
inline constexpr mcAction mcActionGetPlaySelection = 35;       // bool* out
inline constexpr mcAction mcActionSetUseBadge = 36;            // bool value
inline constexpr mcAction mcActionGetUseBadge = 37;            // bool* out
inline constexpr mcAction mcActionSetFlags = 38;               // long value
inline constexpr mcAction mcActionGetFlags = 39;               // long* out
inline constexpr mcAction mcActionMovieClick = 45;             // EventRecord*
inline constexpr mcAction mcActionMovieEdited = 50;            // none
inline constexpr mcAction mcActionSetDragEnabled = 52;         // bool value
inline constexpr mcAction mcActionGetSelectionBegin = 53;      // TimeRecord* out
inline constexpr mcAction mcActionGetSelectionDuration = 54;   // TimeRecord* out
inline constexpr mcAction mcActionPrerollAndPlay = 55;         // Fixed rate value
inline constexpr mcAction mcActionSetVolumeStep = 82;          // std::int16_t value (8.8)

// Creation flags of NewMovieController.
inline constexpr std::int32_t mcTopLeftMovie = 1;
inline constexpr std::int32_t mcScaleMovieToFit = 2;
inline constexpr std::int32_t mcWithBadge = 4;
inline constexpr std::int32_t mcNotVisible = 8;
inline constexpr std::int32_t mcWithFrame = 16;

// Controller flags (actions 38 and 39).
inline constexpr std::int32_t mcFlagSuppressMovieFrame = 1;
inline constexpr std::int32_t mcFlagSuppressStepButtons = 2;
inline constexpr std::int32_t mcFlagSuppressSpeakerButton = 4;
inline constexpr std::int32_t mcFlagsUseWindowPalette = 8;
inline constexpr std::int32_t mcFlagDontInvalidate = 16;

// Information flags (MCGetControllerInfo).
inline constexpr std::int32_t mcInfoUndoAvailable = 1 << 0;
inline constexpr std::int32_t mcInfoCutAvailable = 1 << 1;
inline constexpr std::int32_t mcInfoCopyAvailable = 1 << 2;
inline constexpr std::int32_t mcInfoPasteAvailable = 1 << 3;
inline constexpr std::int32_t mcInfoClearAvailable = 1 << 4;
inline constexpr std::int32_t mcInfoHasSound = 1 << 5;
inline constexpr std::int32_t mcInfoIsPlaying = 1 << 6;
inline constexpr std::int32_t mcInfoIsLooping = 1 << 7;
inline constexpr std::int32_t mcInfoIsInPalindrome = 1 << 8;
inline constexpr std::int32_t mcInfoEditingEnabled = 1 << 9;

// Edit-menu item numbers (MCSetUpEditMenu, MCGetMenuString).
inline constexpr std::int16_t mcMenuUndo = 1;
inline constexpr std::int16_t mcMenuCut = 3;
inline constexpr std::int16_t mcMenuCopy = 4;
inline constexpr std::int16_t mcMenuPaste = 5;
inline constexpr std::int16_t mcMenuClear = 6;
