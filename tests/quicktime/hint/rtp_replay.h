// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quicktime/movie/movie_model.h"

// Rebuilds the RTP packets a hint track describes, as a streaming server
// would: each packet's header from the hint sample (its time moved by its
// 'rtpo' entry, when it has one) and the 'rtp ' entry's 'tsro' and 'snro',
// its payload from the immediate bytes and the bytes of the hinted track's
// samples the constructors refer to.

struct RtpTrackInfo {
    const TrackObject* hint = nullptr;
    const TrackObject* media = nullptr;
    std::uint32_t clock = 0;
    std::uint32_t maxPacketSize = 0;
    std::int32_t timestampOffset = 0;
    std::int32_t sequenceOffset = 0;
    std::string sdp;  // the track's 'hnti'/'sdp ' lines
};

// The hint tracks of the movie; empty entries' fields stay 0 when a track's
// description could not be read.
std::vector<RtpTrackInfo> HintTracksOf(const MovieObject& movie);

// The movie's session SDP ('hnti'/'rtp ', after its 'sdp ' format).
std::string SessionSdpOf(const MovieObject& movie);

// Every packet of the hint track, in order; false when a hint sample or a
// reference is malformed.
bool RebuildRtpPackets(const RtpTrackInfo& track, std::vector<std::vector<std::uint8_t>>& packets);
