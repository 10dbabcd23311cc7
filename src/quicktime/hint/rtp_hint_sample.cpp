// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/rtp_hint_sample.h"

#include <algorithm>

#include "quicktime/atoms/atom_writer.h"

namespace {
// Builds the binary parts of an RTP hint track. Packets are assembled from constructors, and
// SerializeHintSample writes them as a table followed by any bytes the sample carries itself. It
// also adds to the caller's statistics, so one HintStatistics must be kept across the samples of a
// track before HintInformation turns the totals into atoms. RtpHintDescription stands apart and
// needs just the track's settings.
constexpr std::size_t kRtpHeader = 12;
// A constructor takes 16 bytes, of which the kind and the length use one each.
constexpr std::size_t kImmediateRoom = 14;
constexpr std::uint16_t kExtraInformation = 0x4;  // packet flag: TLVs follow the entry count
constexpr std::uint8_t kSelfReference = 0xFF;     // track reference: the hint track itself
constexpr std::size_t kPacketEntry = 12, kOffsetTable = 16, kConstructor = 16;

// Must add up to exactly what SerializeHintSample writes before the carried bytes, or their
// references would point to the wrong place. One packet with two constructors and no timestamp
// offset takes 4 + 12 + 32 = 48 bytes.
std::size_t PacketTableBytes(const std::vector<HintPacket>& packets) {
    std::size_t size = 4;
    for (const HintPacket& packet : packets)
        size += kPacketEntry + (packet.timestampOffset != 0 ? kOffsetTable : 0) +
                kConstructor * packet.constructors.size();
    return size;
}
}  // namespace

// Twenty bytes become constructors of 14 and 6; an empty list adds none.
void HintPacket::AddImmediate(const std::vector<std::uint8_t>& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += kImmediateRoom) {
        HintConstructor c;
        c.kind = HintConstructor::Kind::kImmediate;
        const std::size_t n = std::min(kImmediateRoom, bytes.size() - at);
        c.immediate.assign(bytes.begin() + at, bytes.begin() + at + n);
        constructors.push_back(std::move(c));
    }
}

void HintPacket::AddSampleBytes(std::uint32_t sampleNumber, std::uint32_t offset,
                                std::uint16_t length, std::uint16_t bytesPerBlock) {
    HintConstructor c;
    c.kind = HintConstructor::Kind::kSample;
    c.sampleNumber = sampleNumber;
    c.offset = offset;
    c.length = length;
    c.bytesPerBlock = bytesPerBlock;
    constructors.push_back(c);
}

// The sample number of 0 is a filler: the hint sample's own number is known and written at
// serialization.
void HintPacket::AddCarriedBytes(std::uint32_t offset, std::uint16_t length) {
    AddSampleBytes(0, offset, length);
    constructors.back().carried = true;
}

// Counts payload alone; the 12 bytes of RTP header are added where the statistics need them.
std::size_t HintPacket::PayloadSize() const {
    std::size_t size = 0;
    for (const HintConstructor& c : constructors)
        size += c.kind == HintConstructor::Kind::kImmediate ? c.immediate.size() : c.length;
    return size;
}

std::vector<std::uint8_t> SerializeHintSample(const std::vector<HintPacket>& packets,
                                              std::uint8_t payloadType, HintStatistics& stats,
                                              std::uint32_t ownNumber,
                                              const std::vector<std::uint8_t>& carried) {
    // Needed before the first packet is written, because carried references count from the start
    // of the hint sample and the carried bytes come after the table.
    const std::size_t carriedAt = PacketTableBytes(packets);
    AtomWriter w;
    w.U16(static_cast<std::uint16_t>(packets.size()));
    w.U16(0);
    for (const HintPacket& packet : packets) {
        w.U32(0);  // relative transmission time
        // The marker is the top bit and the payload type the seven below: type 96 with the marker
        // gives 0xE0.
        w.U16(static_cast<std::uint16_t>((packet.marker ? 0x80 : 0) | (payloadType & 0x7F)));
        w.U16(packet.sequence);
        // An offset of zero writes no extra table, the same test by which PacketTableBytes counts
        // it.
        const bool offset = packet.timestampOffset != 0;
        w.U16(offset ? kExtraInformation : 0);  // flags
        w.U16(static_cast<std::uint16_t>(packet.constructors.size()));
        if (offset) {
            // The extra information table: its size, then one 'rtpo' entry.
            w.U32(16);
            w.U32(12);
            w.U32(FOUR_CC("rtpo"));
            w.U32(static_cast<std::uint32_t>(packet.timestampOffset));
        }
        for (const HintConstructor& c : packet.constructors) {
            w.U8(static_cast<std::uint8_t>(c.kind));
            // Each branch fills exactly 16 bytes: immediate data is padded to 14 after its two
            // leading bytes, and the reference forms take 1 + 1 + 2 + 4 + 4 + 2 + 2.
            if (c.kind == HintConstructor::Kind::kImmediate) {
                w.U8(static_cast<std::uint8_t>(c.immediate.size()));
                w.Bytes(c.immediate);
                w.Zeros(kImmediateRoom - c.immediate.size());
                stats.immediateBytes += c.immediate.size();
            } else if (c.carried) {
                w.U8(kSelfReference);
                w.U16(c.length);
                // A self-reference names this very sample, so a caller with carried bytes must
                // pass the real number and not the default of 0.
                w.U32(ownNumber);
                // With a table of 48 bytes, carried offset 100 is written as 148.
                w.U32(static_cast<std::uint32_t>(carriedAt + c.offset));
                w.U16(1);
                w.U16(1);
                // Carried bytes are stored in the hint track, so they count with the immediate
                // data and not as media.
                stats.immediateBytes += c.length;
            } else {
                w.U8(0);  // track reference index: the first hinted track
                w.U16(c.length);
                w.U32(c.sampleNumber);
                w.U32(c.offset);
                w.U16(c.bytesPerBlock);
                w.U16(1);  // samples per block
                stats.mediaBytes += c.length;
            }
        }
        const std::size_t payload = packet.PayloadSize();
        ++stats.packets;
        stats.payloadBytes += payload;
        stats.largestPacket =
            std::max<std::uint32_t>(stats.largestPacket, std::uint32_t(payload + kRtpHeader));
    }
    w.Bytes(carried);
    return w.Take();
}

std::vector<std::uint8_t> RtpHintDescription(std::uint32_t maxPacketSize, std::uint32_t clock,
                                             std::int32_t timestampOffset,
                                             std::int32_t sequenceOffset) {
    AtomWriter w;
    {
        // The three atoms below are written while this scope is open, which makes them children of
        // the 'rtp ' entry.
        AtomScope entry(w, FOUR_CC("rtp "));
        w.Zeros(6);
        w.U16(1);  // data reference index
        w.U16(1);  // hint track version
        w.U16(1);  // highest compatible version
        w.U32(maxPacketSize);
        {
            AtomScope tims(w, FOUR_CC("tims"));
            w.U32(clock);
        }
        {
            AtomScope tsro(w, FOUR_CC("tsro"));
            w.U32(static_cast<std::uint32_t>(timestampOffset));
        }
        {
            AtomScope snro(w, FOUR_CC("snro"));
            w.U32(static_cast<std::uint32_t>(sequenceOffset));
        }
    }
    return w.Take();
}

std::vector<std::uint8_t> HintInformation(const HintStatistics& stats, std::uint8_t payloadType,
                                          const std::string& rtpmap) {
    AtomWriter w;
    auto u64 = [&](FourCharCode type, std::uint64_t value) {
        AtomScope a(w, type);
        w.U64(value);
    };
    // Total bytes with RTP headers: 10 packets with 14000 bytes of payload give 14120. The 'tpyl'
    // total below leaves the headers out.
    u64(FOUR_CC("trpy"), stats.payloadBytes + stats.packets * kRtpHeader);
    u64(FOUR_CC("nump"), stats.packets);
    u64(FOUR_CC("tpyl"), stats.payloadBytes);
    u64(FOUR_CC("dmed"), stats.mediaBytes);
    u64(FOUR_CC("dimm"), stats.immediateBytes);
    {
        AtomScope pmax(w, FOUR_CC("pmax"));
        w.U32(stats.largestPacket);
    }
    {
        AtomScope payt(w, FOUR_CC("payt"));
        w.U32(payloadType);
        // The name is preceded by a one-byte length, so it is cut at 255 bytes.
        const std::size_t n = std::min<std::size_t>(rtpmap.size(), 255);
        w.U8(static_cast<std::uint8_t>(n));
        w.Bytes(reinterpret_cast<const std::uint8_t*>(rtpmap.data()), n);
    }
    return w.Take();
}
