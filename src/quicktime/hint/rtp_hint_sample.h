// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Hint samples of an RTP hint track: for each media sample, the packets
// that carry it, each made of constructors that copy a few immediate bytes
// (payload headers) or refer to bytes of a media sample, so the packets'
// data stays in the media track and is never copied. Where the payload is
// not a run of the sample's bytes (32-bit pictures sent without their
// alpha), the hint sample carries the payload itself, after its packets,
// and the constructors refer to it.

struct HintConstructor {
    enum class Kind : std::uint8_t { kImmediate = 1, kSample = 2 };
    Kind kind = Kind::kImmediate;
    std::vector<std::uint8_t> immediate;  // at most 14 bytes
    std::uint32_t sampleNumber = 0;       // 1-based, in the hinted track
    // The bytes are the hint sample's own (`offset` from the start of the
    // bytes it carries), not the hinted track's.
    bool carried = false;
    std::uint32_t offset = 0;
    std::uint16_t length = 0;
    // Audio: a reference longer than its sample goes on in the samples
    // that follow, each `bytesPerBlock` bytes, wherever they are stored.
    std::uint16_t bytesPerBlock = 1;
};

struct HintPacket {
    bool marker = false;
    std::uint16_t sequence = 0;
    // Added to the hint sample's time for the RTP timestamp ('rtpo'): a
    // frame's presentation time less its decode time, in the RTP clock.
    std::int32_t timestampOffset = 0;
    std::vector<HintConstructor> constructors;

    // Adds immediate bytes, split over as many constructors as they need.
    void AddImmediate(const std::vector<std::uint8_t>& bytes);
    void AddSampleBytes(std::uint32_t sampleNumber, std::uint32_t offset, std::uint16_t length,
                        std::uint16_t bytesPerBlock = 1);
    // Refers to `length` bytes at `offset` of the bytes the hint sample carries.
    void AddCarriedBytes(std::uint32_t offset, std::uint16_t length);
    std::size_t PayloadSize() const;
};

// What a hint track's packets add up to, for its 'hinf'.
struct HintStatistics {
    std::uint64_t packets = 0;
    std::uint64_t payloadBytes = 0;
    std::uint64_t mediaBytes = 0;      // sent from sample references
    std::uint64_t immediateBytes = 0;  // sent from the hint track's own data
    std::uint32_t largestPacket = 0;   // RTP header included
};

// The most packets one hint sample holds (its count is 16 bits).
inline constexpr std::size_t kMaxPacketsPerHintSample = 0xFFFF;
// Bytes of a hint sample's packet table for each packet at most: the
// packet's entry, an 'rtpo' table, one immediate and one sample constructor.
inline constexpr std::size_t kHintTableBytesPerPacket = 12 + 16 + 2 * 16;

// The bytes of one hint sample ('rtp ' format, packets in order), then
// `carried`, the bytes the packets' carried constructors refer to; the
// sample is `ownNumber` (1-based) of its hint track. At most
// kMaxPacketsPerHintSample packets.
std::vector<std::uint8_t> SerializeHintSample(const std::vector<HintPacket>& packets,
                                              std::uint8_t payloadType, HintStatistics& stats,
                                              std::uint32_t ownNumber = 0,
                                              const std::vector<std::uint8_t>& carried = {});

// The 'rtp ' sample description: hint version 1, the maximum packet size,
// 'tims' (the RTP clock), 'tsro' (timestamp offset, non-zero) and 'snro'.
std::vector<std::uint8_t> RtpHintDescription(std::uint32_t maxPacketSize, std::uint32_t clock,
                                             std::int32_t timestampOffset,
                                             std::int32_t sequenceOffset);

// The 'hinf' atom's children for the statistics and the payload's name.
std::vector<std::uint8_t> HintInformation(const HintStatistics& stats, std::uint8_t payloadType,
                                          const std::string& rtpmap);
