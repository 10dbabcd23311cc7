// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quicktime/movie/movie_model.h"

// The RTP packets a hint track describes, resolved to bytes as a streaming
// server sends them: each packet's header from its hint sample (the
// timestamp moved by the packet's 'rtpo' entry, when it has one, and by the
// 'rtp ' entry's 'tsro'; the sequence number by its 'snro'), its payload
// from the immediate bytes and the bytes of the samples its constructors
// refer to. Outside bytes are read with bounds: a malformed hint sample or
// reference answers an error, never a guess.

// What a server needs of one hint track.
struct HintTrackInfo {
    const TrackObject* hint = nullptr;
    const TrackObject* media = nullptr;  // the track it hints ('hint' reference)
    std::uint32_t clock = 0;             // 'tims': the RTP clock
    std::uint32_t maxPacketSize = 0;
    std::int32_t timestampOffset = 0;  // 'tsro'
    std::int32_t sequenceOffset = 0;   // 'snro'
    std::uint8_t payloadType = 0;      // of its first packet
    TimeValue64 duration = 0;          // in the RTP clock
    std::string sdp;                   // the track's 'hnti'/'sdp ' lines
};

// The movie's hint tracks that can be sent: an 'rtp ' description with a
// clock and a hinted track present. Tracks that cannot are left out, with
// a line each in `refused` ("track 3: ...") when it is given.
std::vector<HintTrackInfo> SendableHintTracks(const MovieObject& movie,
                                              std::vector<std::string>* refused = nullptr);

// One packet as it goes on the wire.
struct HintTrackPacket {
    std::vector<std::uint8_t> bytes;   // RTP header (12 bytes) and payload
    TimeValue64 transmissionTime = 0;  // in the RTP clock, from the track's start
    std::uint32_t rtpTime = 0;         // the timestamp in the header
    std::uint16_t sequence = 0;        // the sequence number in the header
    std::uint32_t trackId = 0;         // the hint track's
    // The hint sample it comes from: its time and duration (RTP clock),
    // and where the packet stands among its packets.
    TimeValue64 sampleTime = 0;
    TimeValue64 sampleDuration = 0;
    std::size_t indexInSample = 0;
    std::size_t packetsInSample = 0;
};

// Reads a hint track's packets in order. Not shared between threads; the
// movie's data is read while Next runs.
class HintPacketReader {
  public:
    // `ssrc` goes into every header.
    HintPacketReader(const HintTrackInfo& track, std::uint32_t ssrc);

    // The next packet: noErr, eofErr after the last, invalidMedia (with
    // nothing read past it) for a malformed hint sample or reference, or
    // the data's read error.
    [[nodiscard]] OSErr Next(HintTrackPacket& packet);

    // Goes back to the hint sample that carries the sync sample of the
    // hinted track shown at or before `time` (RTP clock, from the start),
    // so a decoder can start there; answers that hint sample's time.
    TimeValue64 SeekTo(TimeValue64 time);
    // Where SeekTo(time) would start, without moving.
    TimeValue64 StartForTime(TimeValue64 time) const;

    // Largest packet and hint sample accepted.
    static constexpr std::size_t kPacketLimit = 65536;
    static constexpr std::size_t kHintSampleLimit = 16u << 20;

  private:
    [[nodiscard]] OSErr LoadSample();
    std::size_t StartSampleFor(TimeValue64 time) const;
    [[nodiscard]] OSErr AppendConstructor(const std::uint8_t* entry,
                                          std::vector<std::uint8_t>& out);

    HintTrackInfo track_;
    std::uint32_t ssrc_;
    std::size_t sample_ = 0;       // the hint sample being read
    std::size_t packetsLeft_ = 0;  // in it
    std::size_t packetCount_ = 0;  // in it
    std::size_t at_ = 0;           // read position in sampleBytes_
    bool loaded_ = false;
    std::vector<std::uint8_t> sampleBytes_;
    std::vector<std::uint8_t> scratch_;
};
