// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/status.h"

// Status codes of movies, movie files and their data, beside the shared
// ones of status.h.
inline constexpr OSErr ioErr = -36;            // a read or write of a file failed
inline constexpr OSErr eofErr = -39;           // a read ran past the end of the data
inline constexpr OSErr fsDataTooBigErr = -26;  // the file would pass the largest size allowed
inline constexpr OSErr dskFulErr = -34;        // the disk is full
inline constexpr OSErr rfNumErr = -51;         // no open movie file has this reference number
inline constexpr OSErr wrPermErr = -61;        // the movie file was opened read-only
inline constexpr OSErr memFullErr = -108;      // not enough memory
inline constexpr OSErr resNotFound = -192;     // no movie with this resource id in the file
inline constexpr OSErr badImageDescription = -2001;
inline constexpr OSErr invalidMedia = -2008;
inline constexpr OSErr invalidTrack = -2009;
inline constexpr OSErr invalidDuration = -2014;
inline constexpr OSErr invalidTime = -2015;
inline constexpr OSErr userDataItemNotFound = -2026;
inline constexpr OSErr noMovieFound = -2048;  // the file holds no movie atom
inline constexpr OSErr badDataRefIndex = -2050;
