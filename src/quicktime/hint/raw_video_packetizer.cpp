// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/raw_video_packetizer.h"

#include "quicktime/movie/raw_video.h"

namespace {

class RawVideoPacketizer final : public RtpPacketizer {
  public:
    RawVideoPacketizer(int width, int height) : width_(width), height_(height) {}
    std::uint32_t clock() const override { return 90000; }
    const char* mediaKind() const override { return "video"; }
    std::string encodingName() const override { return "raw/90000"; }
    std::string formatParameters() const override {
        return "sampling=RGB; width=" + std::to_string(width_) +
               "; height=" + std::to_string(height_) + "; depth=8";
    }

    OSErr Next(const SampleTable& table, std::size_t& index, std::size_t maxPayload,
               HintUnit& unit) override {
        const Sample sample = table[index];
        const std::size_t rowBytes = RawVideoRowBytes(width_);
        if (sample.size < RawVideoFrameBytes(width_, height_)) return paramErr;
        // Extended sequence number, one line header, then whole pixels.
        const std::size_t room = (maxPayload - 8) / 3 * 3;
        if (room < 3) return paramErr;
        unit.mediaStart = sample.startTime;
        unit.mediaDuration = table.Duration(index);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_;) {
                const std::size_t length = std::min(room, std::size_t(width_ - x) * 3);
                HintPacket packet;
                packet.AddImmediate({0, 0, std::uint8_t(length >> 8), std::uint8_t(length),
                                     std::uint8_t((y >> 8) & 0x7F), std::uint8_t(y),
                                     std::uint8_t((x >> 8) & 0x7F), std::uint8_t(x)});
                packet.AddSampleBytes(std::uint32_t(index + 1),
                                      std::uint32_t(y * rowBytes + std::size_t(x) * 3),
                                      std::uint16_t(length));
                x += int(length / 3);
                packet.marker = y == height_ - 1 && x >= width_;
                unit.packets.push_back(std::move(packet));
            }
        }
        ++index;
        return noErr;
    }

  private:
    int width_;
    int height_;
};

}  // namespace

std::unique_ptr<RtpPacketizer> MakeRawVideoPacketizer(const SampleDescription& d,
                                                      std::string& why) {
    if (d.depth != 24 || d.width <= 0 || d.height <= 0) {
        why = "'raw ' video of depth " + std::to_string(d.depth) + " (only 24-bit RGB is sent)";
        return nullptr;
    }
    return std::make_unique<RawVideoPacketizer>(d.width, d.height);
}
