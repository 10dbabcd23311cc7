// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/h264_packetizer.h"

#include <QByteArray>

#include <cstdio>

namespace {

// Plans RTP packets for H.264 samples made of length-prefixed NAL units. The factory reads the
// decoder configuration once, for the width of the length fields and the parameter sets, and
// refuses with a reason when either is lacking. After that each call to Next plans one sample,
// naming ranges of its bytes by sample number and offset; only the fragment headers are carried as
// literal bytes. The index moves on only when the whole sample was well formed, and the sample
// buffer is reused from call to call.
class H264Packetizer final : public RtpPacketizer {
  public:
    H264Packetizer(int lengthSize, std::string parameters)
        : lengthSize_(lengthSize), parameters_(std::move(parameters)) {}
    std::uint32_t clock() const override { return 90000; }
    const char* mediaKind() const override { return "video"; }
    std::string encodingName() const override { return "H264/90000"; }
    std::string formatParameters() const override { return parameters_; }

    OSErr Next(const SampleTable& table, std::size_t& index, std::size_t maxPayload,
               HintUnit& unit) override {
        // A fragment spends two bytes on its headers, so three is the least that carries any data.
        // With two, the chunk below would be 0 and the loop would not end.
        if (maxPayload < 3) return qtsBadDataErr;
        if (OSErr err = table.ReadSample(index, bytes_); err != noErr) return err;
        const Sample sample = table[index];
        unit.mediaStart = sample.startTime;
        unit.mediaDuration = table.Duration(index);
        // Packets name samples counting from 1, the table counts from 0.
        const std::uint32_t number = std::uint32_t(index + 1);
        std::size_t at = 0;
        while (at + lengthSize_ <= bytes_.size()) {
            std::size_t length = 0;
            // The length is big-endian: 00 00 01 2C gives 300.
            for (int i = 0; i < lengthSize_; ++i) length = length << 8 | bytes_[at + i];
            at += lengthSize_;
            // Compared with what is left instead of added to the position, so a huge length cannot
            // overflow the sum.
            if (length == 0 || length > bytes_.size() - at) return qtsBadDataErr;
            // The marker bit tells the receiver that a frame is complete, so it goes only on the
            // last packet of the last unit.
            const bool lastUnit = at + length == bytes_.size();
            if (length <= maxPayload) {
                HintPacket packet;
                packet.AddSampleBytes(number, std::uint32_t(at), std::uint16_t(length));
                packet.marker = lastUnit;
                unit.packets.push_back(std::move(packet));
            } else {
                // FU-A: the unit's header folded into two bytes before each
                // fragment of the rest.
                const std::uint8_t header = bytes_[at];
                // Starts at 1 because the unit's own header byte is not sent; its bits travel in
                // the two bytes before each fragment.
                for (std::size_t sent = 1; sent < length;) {
                    // A unit of 3000 bytes with a payload limit of 1400 is sent as 1398, 1398 and
                    // 203 bytes. A unit that gets here needs at least two fragments, so the start
                    // and end bits never meet in one packet.
                    const std::size_t chunk = std::min(maxPayload - 2, length - sent);
                    const bool first = sent == 1, last = sent + chunk == length;
                    HintPacket packet;
                    // For a header of 0x65 the first byte is 0x7C, and the second is 0x85 in the
                    // first fragment, 0x05 in the middle ones and 0x45 in the last.
                    packet.AddImmediate(
                        {std::uint8_t((header & 0xE0) | 28),
                         std::uint8_t((first ? 0x80 : 0) | (last ? 0x40 : 0) | (header & 0x1F))});
                    packet.AddSampleBytes(number, std::uint32_t(at + sent), std::uint16_t(chunk));
                    packet.marker = lastUnit && last;
                    unit.packets.push_back(std::move(packet));
                    sent += chunk;
                }
            }
            at += length;
        }
        // Leftover bytes too few to hold a length field mean a damaged sample.
        if (at != bytes_.size()) return qtsBadDataErr;
        ++index;
        return noErr;
    }

  private:
    int lengthSize_;
    std::string parameters_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<RtpPacketizer> MakeH264Packetizer(const SampleDescription& d, std::string& why) {
    std::vector<std::uint8_t> avcc;
    if (!d.FindExtension(FOUR_CC("avcC"), avcc) || avcc.size() < 7) {
        why = "H.264 without its decoder configuration";
        return nullptr;
    }
    // The low two bits hold the width less one: 3 stands for four-byte lengths.
    const int lengthSize = (avcc[4] & 3) + 1;
    std::vector<QByteArray> sets;
    std::size_t at = 5;
    for (int kind = 0; kind < 2 && at < avcc.size(); ++kind) {
        // The sequence parameter sets come first, counted in the low five bits (0xE1 is one set);
        // the count of picture parameter sets uses the whole byte.
        const int count = kind == 0 ? (avcc[at] & 0x1F) : avcc[at];
        ++at;
        for (int i = 0; i < count; ++i) {
            if (at + 2 > avcc.size()) break;
            const std::size_t length = std::size_t(avcc[at]) << 8 | avcc[at + 1];
            at += 2;
            if (at + length > avcc.size()) break;
            sets.push_back(QByteArray(reinterpret_cast<const char*>(&avcc[at]), qsizetype(length)));
            at += length;
        }
    }
    if (sets.empty()) {
        why = "H.264 without parameter sets";
        return nullptr;
    }
    // Six hex digits and the closing zero fit in the eight bytes.
    char profile[8];
    std::snprintf(profile, sizeof profile, "%02X%02X%02X", avcc[1], avcc[2], avcc[3]);
    std::string parameters = "packetization-mode=1; profile-level-id=" + std::string(profile) +
                             "; sprop-parameter-sets=";
    for (std::size_t i = 0; i < sets.size(); ++i)
        parameters += (i ? "," : "") + sets[i].toBase64().toStdString();
    return std::make_unique<H264Packetizer>(lengthSize, parameters);
}
