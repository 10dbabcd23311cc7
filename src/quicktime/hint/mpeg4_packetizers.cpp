// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/mpeg4_packetizers.h"

#include <cstdio>

#include "quicktime/codec/esds.h"

namespace {

// Packs MPEG-4 video and AAC into RTP packets that refer to the media samples in place. Both
// factories take the decoder configuration from the description's esds, read the fields they need
// from its bits and pass it on as hex text for the format parameters; without it they refuse and
// set why. A successful Next then handles one media sample and advances the index by one: a video
// frame is cut to the payload size, while an AAC access unit stays whole behind a four-byte
// header.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

// The 'esds' payload: an extension of the entry, or inside the 'wave'
// atom that QuickTime sound descriptions of version 1 and 2 put it in.
bool FindEsds(const SampleDescription& d, std::vector<std::uint8_t>& esds) {
    if (d.FindExtension(FOUR_CC("esds"), esds)) return true;
    const std::vector<std::uint8_t>& b = d.bytes;
    // A search byte by byte finds the atom however deeply it is nested. Starting at 20 keeps the
    // four size bytes in front of the tag within the buffer.
    for (std::size_t at = 20; at + 4 <= b.size(); ++at) {
        if (b[at] != 'e' || b[at + 1] != 's' || b[at + 2] != 'd' || b[at + 3] != 's') continue;
        const std::size_t start = at - 4;
        const std::size_t size = std::size_t(b[start]) << 24 | std::size_t(b[start + 1]) << 16 |
                                 std::size_t(b[start + 2]) << 8 | b[start + 3];
        // The size counts its own field and the tag, so 12 leaves at least four bytes of payload.
        // A match with an impossible size may be chance data, so the search goes on. Comparing
        // with the bytes left after start avoids a sum that could overflow.
        if (size < 12 || size > b.size() - start) continue;
        esds.assign(b.begin() + std::ptrdiff_t(at + 4), b.begin() + std::ptrdiff_t(start + size));
        return true;
    }
    return false;
}

// An empty configuration counts as a failure, so on success config holds at least one byte.
bool ConfigOf(const SampleDescription& d, std::vector<std::uint8_t>& config) {
    std::vector<std::uint8_t> esds;
    return FindEsds(d, esds) && DecoderSpecificInfoFromEsds(esds, config) && !config.empty();
}

// Sends frames as plain slices with no payload header of its own, which is why the whole
// maxPayload is available for frame data.
class Mpeg4VideoPacketizer final : public RtpPacketizer {
  public:
    Mpeg4VideoPacketizer(int profileLevel, std::string config)
        : profileLevel_(profileLevel), config_(std::move(config)) {}
    std::uint32_t clock() const override { return 90000; }
    const char* mediaKind() const override { return "video"; }
    std::string encodingName() const override { return "MP4V-ES/90000"; }
    std::string formatParameters() const override {
        // The profile is written in decimal but the configuration in hex.
        return "profile-level-id=" + std::to_string(profileLevel_) + "; config=" + config_;
    }

    OSErr Next(const SampleTable& table, std::size_t& index, std::size_t maxPayload,
               HintUnit& unit) override {
        const Sample sample = table[index];
        unit.mediaStart = sample.startTime;
        unit.mediaDuration = table.Duration(index);
        if (sample.size == 0) return qtsBadDataErr;
        for (std::uint32_t sent = 0; sent < sample.size;) {
            // A frame of 3000 bytes at a payload of 1400 becomes slices of 1400, 1400 and 200, at
            // offsets 0, 1400 and 2800.
            const std::uint32_t length =
                std::min<std::uint32_t>(std::uint32_t(maxPayload), sample.size - sent);
            HintPacket packet;
            packet.AddSampleBytes(std::uint32_t(index + 1), sent, std::uint16_t(length));
            sent += length;
            // Tested after sent has grown, so the marker falls on the slice that completes the
            // frame.
            packet.marker = sent == sample.size;
            unit.packets.push_back(std::move(packet));
        }
        ++index;
        return noErr;
    }

  private:
    int profileLevel_;
    std::string config_;
};

// The RTP clock is the audio sampling rate, so timestamps count audio frames. The field widths
// announced in formatParameters must match the header bits that Next builds: 13 and 3 make the 16
// bits given as the header length.
class AacPacketizer final : public RtpPacketizer {
  public:
    AacPacketizer(std::uint32_t rate, int channels, std::string config)
        : rate_(rate), channels_(channels), config_(std::move(config)) {}
    std::uint32_t clock() const override { return rate_; }
    const char* mediaKind() const override { return "audio"; }
    std::string encodingName() const override {
        return "mpeg4-generic/" + std::to_string(rate_) + "/" + std::to_string(channels_);
    }
    std::string formatParameters() const override {
        return "streamtype=5; profile-level-id=1; mode=AAC-hbr; sizelength=13; indexlength=3; "
               "indexdeltalength=3; config=" +
               config_;
    }

    OSErr Next(const SampleTable& table, std::size_t& index, std::size_t maxPayload,
               HintUnit& unit) override {
        const Sample sample = table[index];
        // An access unit too large for one packet (or the 13-bit size) is
        // not fragmented here.
        if (sample.size == 0 || sample.size + 4 > maxPayload || sample.size >= (1u << 13))
            return qtsBadDataErr;
        unit.mediaStart = sample.startTime;
        unit.mediaDuration = table.Duration(index);
        HintPacket packet;
        // The packet holds a complete access unit, so it is also the last one of that unit.
        packet.marker = true;
        // AU-headers-length (16 bits), then one header: size (13), index (3).
        packet.AddImmediate(
            {0x00, 0x10, std::uint8_t(sample.size >> 5), std::uint8_t((sample.size & 0x1F) << 3)});
        // For a sample of 371 bytes the header in front is 00 10 0B 98: 371 shifted left by three
        // is 0x0B98, leaving the index bits zero.
        packet.AddSampleBytes(std::uint32_t(index + 1), 0, std::uint16_t(sample.size));
        unit.packets.push_back(std::move(packet));
        ++index;
        return noErr;
    }

  private:
    std::uint32_t rate_;
    int channels_;
    std::string config_;
};

}  // namespace

std::unique_ptr<RtpPacketizer> MakeMpeg4VideoPacketizer(const SampleDescription& d,
                                                        std::string& why) {
    std::vector<std::uint8_t> config;
    if (!ConfigOf(d, config)) {
        why = "MPEG-4 video without its decoder configuration";
        return nullptr;
    }
    // The profile and level follow the visual object sequence start code.
    int profileLevel = 1;
    // The bound leaves room for the byte after the four-byte start code. A configuration with 00
    // 00 01 B0 03 gives 3; one without the code keeps the default of 1.
    for (std::size_t i = 0; i + 4 < config.size(); ++i)
        if (config[i] == 0 && config[i + 1] == 0 && config[i + 2] == 1 && config[i + 3] == 0xB0) {
            profileLevel = config[i + 4];
            break;
        }
    return std::make_unique<Mpeg4VideoPacketizer>(profileLevel, Hex(config));
}

std::unique_ptr<RtpPacketizer> MakeAacPacketizer(const SampleDescription& d, std::string& why) {
    std::vector<std::uint8_t> config;
    if (!ConfigOf(d, config) || config.size() < 2) {
        why = "AAC without its decoder configuration";
        return nullptr;
    }
    // AudioSpecificConfig: object type (5 bits), frequency index (4; 15:
    // an explicit 24-bit rate), channel configuration (4).
    static const std::uint32_t kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                           22050, 16000, 12000, 11025, 8000,  7350};
    std::uint64_t bits = 0;
    // Left-aligns up to eight bytes in 64 bits and fills missing ones with zeros, so the shifts
    // below count from the top whatever the configuration's length.
    for (std::size_t i = 0; i < 8; ++i) bits = bits << 8 | (i < config.size() ? config[i] : 0);
    // With the bytes 12 10 the fields are 00010, 0100 and 0010: object type 2, index 4 for 44100
    // Hz, and 2 channels.
    const int objectType = int(bits >> 59);
    const int frequencyIndex = int(bits >> 55) & 15;
    std::uint32_t rate = 0;
    int channels = 0;
    // Indexes 13 and 14 match neither branch, so the rate stays 0 and the check below refuses
    // them.
    if (frequencyIndex < 13) {
        rate = kRates[frequencyIndex];
        channels = int(bits >> 51) & 15;
    } else if (frequencyIndex == 15) {
        // The explicit rate takes 24 bits after the index, which moves the channel field from bit
        // 51 down to bit 27.
        rate = std::uint32_t(bits >> 31) & 0xFFFFFF;
        channels = int(bits >> 27) & 15;
    }
    // Object type 31 announces a longer type field, so the positions read above would not hold.
    // Channel configuration 0 gives no channel count to announce.
    if (objectType == 31 || rate == 0 || channels < 1 || channels > 7) {
        why = "AAC whose configuration this exporter cannot read";
        return nullptr;
    }
    return std::make_unique<AacPacketizer>(rate, channels, Hex(config));
}
