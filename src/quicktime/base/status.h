// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Status codes of the movie engine: 16-bit signed, 0 for success. The
// program passes any code it does not handle itself on unchanged.
using OSErr = std::int16_t;

inline constexpr OSErr noErr = 0;
inline constexpr OSErr fnfErr = -43;            // file not found
inline constexpr OSErr dupFNErr = -48;          // duplicate file name
inline constexpr OSErr paramErr = -50;          // a required argument is missing or bad
inline constexpr OSErr userCanceledErr = -128;  // the person or a progress procedure stopped it
inline constexpr OSErr couldNotResolveDataRef = -2000;
inline constexpr OSErr invalidMovie = -2010;
inline constexpr OSErr progressProcAborted = -2019;
inline constexpr OSErr imageDecodeStopped = -8967;
