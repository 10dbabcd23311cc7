// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/four_char_code.h"
#include "quicktime/movie/movie_types.h"
#include "quicktime/toolbox/quickdraw.h"

// What a movie file asks of its window through the movie's user data:
// the controller type ('ctyp'), the window's place ('WLOC') and whether it
// starts playing ('play'). Each reads the first item of its type; a missing
// movie, item or a short item gives the default.

// The 'ctyp' code, '????' when there is none.
[[nodiscard]] OSType ReadControllerType(Movie movie);
// 'qtvr', 'STpn' or 'stna': the controller keeps the mouse cursor.
[[nodiscard]] bool HasSpecialControllerType(Movie movie);
// An enabled track of media type 'strm'.
[[nodiscard]] bool HasStreamingTrack(Movie movie);
// A non-zero 'play' byte.
[[nodiscard]] bool ReadAutoPlay(Movie movie);
// The 'WLOC' point (vertical, then horizontal, big-endian); (50, 50) and
// the read's status (-50 without a movie) when there is none.
[[nodiscard]] OSErr ReadWindowLocation(Movie movie, Point* location);
