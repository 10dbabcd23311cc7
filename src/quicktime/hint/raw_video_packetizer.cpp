// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/raw_video_packetizer.h"

#include "quicktime/hint/hint_track_packets.h"
#include "quicktime/movie/raw_video.h"

namespace {

// Sends uncompressed RGB frames as RTP packets, each holding one run of pixels from one row behind
// an eight-byte header. Next first checks that the frame is complete and fits one hint sample,
// then walks it row by row. At depth 24 the packets point into the stored frame; at depth 32 the
// colour bytes are copied into the unit's carried buffer and the packets point there. A frame that
// fails those checks leaves its reason in refusal_ as text.
constexpr std::size_t kPixelBytes = 3;     // R, G, B as RFC 4175 sends them
constexpr std::size_t kPayloadHeader = 8;  // extended sequence number, one line header

// Depth is 24 or 32, as the factory lets no other through. Next keeps a work buffer in the object,
// so calls on one object must not overlap.
class RawVideoPacketizer final : public RtpPacketizer {
  public:
    RawVideoPacketizer(int width, int height, int depth)
        : width_(width), height_(height), depth_(depth) {}
    std::uint32_t clock() const override { return 90000; }
    const char* mediaKind() const override { return "video"; }
    std::string encodingName() const override { return "raw/90000"; }
    std::string formatParameters() const override {
        // The depth here is bits per colour component, so it is 8 for both stored depths.
        return "sampling=RGB; width=" + std::to_string(width_) +
               "; height=" + std::to_string(height_) + "; depth=8";
    }

    OSErr Next(const SampleTable& table, std::size_t& index, std::size_t maxPayload,
               HintUnit& unit) override {
        const Sample sample = table[index];
        const std::size_t frameBytes = RawVideoFrameBytesAtDepth(width_, height_, depth_);
        // A longer sample is accepted and its extra bytes are left unsent; a shorter one would
        // make packets refer past its end.
        if (sample.size < frameBytes) {
            refusal_ = "frame " + std::to_string(index + 1) + " holds " +
                       std::to_string(sample.size) + " bytes, fewer than the " +
                       std::to_string(frameBytes) + " of its picture";
            return qtsBadDataErr;
        }
        // Must come before the division below: it ensures the payload exceeds the header by at
        // least one pixel, so the unsigned subtraction cannot wrap and the result is at least 1.
        if (OSErr err = CheckFits(maxPayload); err != noErr) return err;
        // A payload of 1460 gives (1460 - 8) / 3 = 484 pixels, so a row of 640 is sent as 484 and
        // 156.
        const std::size_t pixelsPerPacket = (maxPayload - kPayloadHeader) / kPixelBytes;
        const std::uint32_t number = std::uint32_t(index + 1);
        unit.mediaStart = sample.startTime;
        unit.mediaDuration = table.Duration(index);
        if (depth_ == 32) {
            // The alpha (first of each pixel) is not sent: the hint sample
            // carries the frame's R, G, B, and its packets refer to them.
            frame_.resize(frameBytes);
            if (OSErr err = table.SourceOf(index)->Read(sample.offset, frame_.data(), frameBytes);
                err != noErr)
                return err;
            unit.carried.resize(std::size_t(width_) * std::size_t(height_) * kPixelBytes);
            const std::uint8_t* in = frame_.data();
            std::uint8_t* out = unit.carried.data();
            for (std::size_t p = 0, n = std::size_t(width_) * std::size_t(height_); p < n; ++p) {
                out[0] = in[1];
                out[1] = in[2];
                out[2] = in[3];
                in += 4;
                out += 3;
            }
        }
        // The distance between rows differs by source: carried pixels are packed tightly, while
        // stored rows include padding. At width 5 that is 15 bytes against 16.
        const std::size_t rowBytes =
            depth_ == 32 ? std::size_t(width_) * kPixelBytes : RawVideoRowBytes(width_);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_;) {
                const std::size_t pixels = std::min(pixelsPerPacket, std::size_t(width_ - x));
                const std::size_t length = pixels * kPixelBytes;
                HintPacket packet;
                // Length is in bytes, but the horizontal offset is in pixels. The masks keep the
                // top bit of the row and offset fields clear; in the offset it would announce
                // another line header. The second packet of row 300 in a picture 640 wide, with
                // 156 pixels from 484, starts 00 00 01 D4 01 2C 01 E4.
                packet.AddImmediate({0, 0, std::uint8_t(length >> 8), std::uint8_t(length),
                                     std::uint8_t((y >> 8) & 0x7F), std::uint8_t(y),
                                     std::uint8_t((x >> 8) & 0x7F), std::uint8_t(x)});
                const std::uint32_t at =
                    std::uint32_t(std::size_t(y) * rowBytes + std::size_t(x) * kPixelBytes);
                if (depth_ == 32)
                    packet.AddCarriedBytes(at, std::uint16_t(length));
                else
                    packet.AddSampleBytes(number, at, std::uint16_t(length));
                x += int(pixels);
                // x has already moved past this segment, so the marker is set on the last segment
                // of the bottom row.
                packet.marker = y == height_ - 1 && x >= width_;
                unit.packets.push_back(std::move(packet));
            }
        }
        ++index;
        return noErr;
    }

  private:
    // Whether a frame fits one hint sample at this payload size: its
    // packets' count, and at depth 32 the pixels it carries as well.
    OSErr CheckFits(std::size_t maxPayload) {
        if (maxPayload < kPayloadHeader + kPixelBytes) {
            refusal_ = "a packet of " + std::to_string(maxPayload) +
                       " bytes of payload cannot carry a pixel";
            return qtsTooMuchDataErr;
        }
        const std::size_t pixelsPerPacket = (maxPayload - kPayloadHeader) / kPixelBytes;
        // Rounds up, since a packet never spans two rows: 640 pixels at 484 per packet need 2, and
        // 480 rows need 960.
        const std::size_t perRow = (std::size_t(width_) + pixelsPerPacket - 1) / pixelsPerPacket;
        const std::size_t packets = perRow * std::size_t(height_);
        const std::string size = std::to_string(width_) + "x" + std::to_string(height_);
        if (packets > kMaxPacketsPerHintSample) {
            refusal_ = "a frame of " + size + " needs " + std::to_string(packets) +
                       " packets at this packet size; a hint sample holds at most " +
                       std::to_string(kMaxPacketsPerHintSample);
            return qtsTooMuchDataErr;
        }
        const std::size_t carried =
            depth_ == 32 ? std::size_t(width_) * std::size_t(height_) * kPixelBytes : 0;
        // Uses the upper bound of 60 table bytes per packet, plus 4 for the sample's opening
        // fields. At depth 32, 640x480 with 960 packets counts 921600 + 57600 + 4 = 979204 bytes.
        if (carried + packets * kHintTableBytesPerPacket + 4 > HintPacketReader::kHintSampleLimit) {
            refusal_ = "a frame of " + size + " needs a hint sample of more than " +
                       std::to_string(HintPacketReader::kHintSampleLimit >> 20) + " MiB";
            return qtsTooMuchDataErr;
        }
        return noErr;
    }

    int width_;
    int height_;
    int depth_;
    // Holds the stored 32-bit frame while its alpha is stripped; reused from frame to frame and
    // untouched at depth 24.
    std::vector<std::uint8_t> frame_;
};

}  // namespace

std::unique_ptr<RtpPacketizer> MakeRawVideoPacketizer(const SampleDescription& d,
                                                      std::string& why) {
    if (d.depth != 24 && d.depth != 32) {
        why = "'raw ' video of depth " + std::to_string(d.depth) +
              " (only 24- and 32-bit RGB are sent)";
        return nullptr;
    }
    // A description's sides are 16-bit signed: every positive one fits
    // RFC 4175's 15-bit line numbers and offsets.
    if (d.width <= 0 || d.height <= 0) {
        why = "'raw ' video of " + std::to_string(d.width) + "x" + std::to_string(d.height) +
              " pixels";
        return nullptr;
    }
    return std::make_unique<RawVideoPacketizer>(d.width, d.height, d.depth);
}
