// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "quicktime/movie/movie_model.h"

// The session description of a hinted movie, as a streaming server hands
// it out: the movie's session lines ('udta'/'hnti'/'rtp ', after its 'sdp '
// format), then the media lines of each hint track ('udta'/'hnti'/'sdp ').
// Empty when the movie holds none.
std::string SessionDescriptionOf(const MovieObject& movie);
