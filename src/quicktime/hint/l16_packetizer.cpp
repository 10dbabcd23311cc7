// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/l16_packetizer.h"

namespace {

// Turns 16-bit PCM sound into RTP packets that refer to stored samples rather than copying them.
// The factory reads channels, sample width and rate from the description as big-endian 16-bit
// values and refuses what L16 cannot carry. A successful Next gathers a run of equal-sized samples
// into one packet and moves the caller's index past the run, so the next call continues from
// there.
std::uint16_t Get16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

class L16Packetizer final : public RtpPacketizer {
  public:
    L16Packetizer(int channels, std::uint32_t rate) : channels_(channels), rate_(rate) {}
    std::uint32_t clock() const override { return rate_; }
    const char* mediaKind() const override { return "audio"; }
    std::string encodingName() const override {
        return "L16/" + std::to_string(rate_) + "/" + std::to_string(channels_);
    }

    OSErr Next(const SampleTable& table, std::size_t& index, std::size_t maxPayload,
               HintUnit& unit) override {
        const std::size_t frameBytes = std::size_t(channels_) * 2;
        // Rounded down so that no audio frame is split: stereo has 4-byte frames, and a payload of
        // 1450 gives 1448.
        const std::size_t room = maxPayload / frameBytes * frameBytes;
        if (room == 0) return qtsBadDataErr;
        // One packet per hint sample, up to the room of a packet. The
        // reference runs on through the following samples (one audio frame
        // each, or whole frames), wherever the movie writer puts them.
        const Sample first = table[index];
        if (first.size == 0 || first.size % frameBytes || first.size > room) return qtsBadDataErr;
        std::size_t bytes = first.size;
        std::size_t last = index;
        while (last + 1 < table.count()) {
            const Sample next = table[last + 1];
            // The packet's one reference has a single block size, so a sample of another size must
            // start a new packet.
            if (bytes + next.size > room || next.size != first.size) break;
            bytes += next.size;
            ++last;
        }
        unit.mediaStart = first.startTime;
        unit.mediaDuration = 0;
        for (std::size_t i = index; i <= last; ++i) unit.mediaDuration += table.Duration(i);
        HintPacket packet;
        // The marker is set just for the packet that starts at the first sample of the table.
        packet.marker = index == 0;
        packet.AddSampleBytes(std::uint32_t(index + 1), 0, std::uint16_t(bytes),
                              std::uint16_t(first.size));
        unit.packets.push_back(std::move(packet));
        index = last + 1;
        return noErr;
    }

  private:
    int channels_;
    std::uint32_t rate_;
};

}  // namespace

std::unique_ptr<RtpPacketizer> MakeL16Packetizer(const SampleDescription& d, std::string& why) {
    if (d.bodySize() < 20) {
        why = "a sound description too short to read";
        return nullptr;
    }
    const int channels = Get16(d.body() + 8);
    const int bits = Get16(d.body() + 10);
    // The rate is 16.16 fixed point; this reads its whole part and drops the fraction.
    const std::uint32_t rate = Get16(d.body() + 16);
    if (bits != 16 || channels < 1 || channels > 8 || rate == 0) {
        why = "PCM of " + std::to_string(bits) + " bits (only 16-bit is sent as L16)";
        return nullptr;
    }
    return std::make_unique<L16Packetizer>(channels, rate);
}
