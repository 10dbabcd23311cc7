// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/status.h"

// What the hint exporter answers for a track it was asked to hint and
// cannot; the exporter's unhintedTracks() says why in words.

// The samples are damaged: a packetizer found a sample it cannot parse
// (a frame shorter than its picture, an H.264 unit past its sample's end).
inline constexpr OSErr qtsBadDataErr = -5402;
// No RTP payload format carries the track's format or sample description.
inline constexpr OSErr qtsUnsupportedDataTypeErr = -5403;
// A sample needs more packets or bytes than one hint sample holds.
inline constexpr OSErr qtsTooMuchDataErr = -5406;
