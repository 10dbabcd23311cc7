// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quicktime/movie/movie_model.h"

// The RTP packets a hint track describes, as a streaming server sends them,
// and what a receiver needs to know of the track.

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

// Every packet of the hint track as the server sends them: the engine's
// reader of the hint track, with the offsets of `track` (a second pass moves
// them on). False for a malformed hint track or a packet beyond the track's
// maximum size.
bool ReplayPackets(const RtpTrackInfo& track, std::vector<std::vector<std::uint8_t>>& packets);
