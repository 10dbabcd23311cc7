// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/jpeg_packetizer.h"

#include <array>

namespace {

// Where the parts RFC 2435 sends lie in one JPEG frame.
struct JpegLayout {
    int type = 0;  // 0: 4:2:2, 1: 4:2:0
    int width = 0, height = 0;
    // Counted from the start of the frame and past each table's id byte, so that packets can refer
    // to the bytes in the movie's sample directly.
    std::array<std::uint32_t, 2> tables{};  // offsets of the 64-byte tables 0 and 1
    std::array<bool, 2> haveTable{};
    std::array<int, 2> selectors{0, 1};  // the tables of luma and of chroma
    std::uint32_t scanStart = 0, scanEnd = 0;
};

// Walks the marker segments and succeeds only at the scan header, so the quantization tables and
// the frame header must come before it. A frame that ends without a scan fails.
bool ParseJpeg(const std::vector<std::uint8_t>& b, JpegLayout& layout) {
    const std::size_t n = b.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    std::size_t at = 2;
    while (at + 4 <= n) {
        if (b[at] != 0xFF) return false;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // The length counts its own two bytes but not the marker. A segment with one quantization
        // table has length 67: 2 + 1 + 64.
        const std::size_t length = std::size_t(b[at + 2]) << 8 | b[at + 3];
        if (length < 2 || at + 2 + length > n) return false;
        const std::size_t body = at + 4, end = at + 2 + length;
        switch (marker) {
            case 0xDB:  // quantization tables, 8-bit only
                for (std::size_t t = body; t < end;) {
                    const int precision = b[t] >> 4, id = b[t] & 15;
                    if (precision != 0 || id > 1 || t + 65 > end) return false;
                    layout.tables[id] = std::uint32_t(t + 1);
                    layout.haveTable[id] = true;
                    t += 65;
                }
                break;
            case 0xC0: {  // baseline frame: three components, luma 2x1 or 2x2
                // 17 is the length field, 6 bytes of frame data and 3 for each of three
                // components, so reads up to `body + 14` stay inside the segment.
                if (length < 17 || b[body] != 8 || b[body + 5] != 3) return false;
                layout.height = b[body + 1] << 8 | b[body + 2];
                layout.width = b[body + 3] << 8 | b[body + 4];
                const std::uint8_t luma = b[body + 7];
                // Each sampling byte holds the horizontal factor above the vertical one. Both
                // chroma components must be 1x1.
                if (b[body + 10] != 0x11 || b[body + 13] != 0x11) return false;
                if (luma == 0x21)
                    layout.type = 0;
                else if (luma == 0x22)
                    layout.type = 1;
                else
                    return false;
                // The luma table, then the one both chroma components share
                // (FFmpeg's encoder uses table 0 for all three).
                if (b[body + 8] > 1 || b[body + 11] > 1 || b[body + 14] != b[body + 11])
                    return false;
                layout.selectors = {b[body + 8], b[body + 11]};
                break;
            }
            // Frame headers of the other coding processes. The two types sent here describe
            // baseline frames only.
            case 0xC1:
            case 0xC2:
            case 0xC3:
            case 0xC5:
            case 0xC6:
            case 0xC7:
            case 0xC9:
            case 0xCA:
            case 0xCB:
            case 0xCD:
            case 0xCE:
            case 0xCF:
            case 0xDD:  // restart intervals need a header of their own
                return false;
            case 0xDA: {  // the scan runs to the end-of-image marker
                layout.scanStart = std::uint32_t(end);
                // Searches backwards, so padding after the image is ignored. With two padding
                // bytes in a 1004-byte frame `last` stops at 1002 and the scan ends at 1000,
                // before the marker.
                std::size_t last = n;
                while (last >= end + 2 && !(b[last - 2] == 0xFF && b[last - 1] == 0xD9)) --last;
                if (last < end + 2) return false;
                layout.scanEnd = std::uint32_t(last - 2);
                return layout.width > 0 && layout.height > 0 &&
                       layout.haveTable[layout.selectors[0]] &&
                       layout.haveTable[layout.selectors[1]];
            }
            default:
                break;
        }
        at = end;
    }
    return false;
}

// Turns one JPEG sample per call into one unit of packets. Only the payload headers are stored as
// immediate bytes; tables and scan data are references into the movie's sample.
class JpegPacketizer final : public RtpPacketizer {
  public:
    std::uint32_t clock() const override { return 90000; }
    const char* mediaKind() const override { return "video"; }
    std::string encodingName() const override { return "JPEG/90000"; }
    // The number the RTP audio/video profile assigns to JPEG.
    std::uint8_t staticPayloadType() const override { return 26; }

    // `index` moves on only after success. On an error `unit` may already hold some packets and
    // must not be used.
    OSErr Next(const SampleTable& table, std::size_t& index, std::size_t maxPayload,
               HintUnit& unit) override {
        if (OSErr err = table.ReadSample(index, bytes_); err != noErr) return err;
        JpegLayout layout;
        // The header gives each dimension one byte in units of 8 pixels: 2040 / 8 is 255, the most
        // that fits.
        if (!ParseJpeg(bytes_, layout) || layout.width > 2040 || layout.height > 2040)
            return qtsBadDataErr;
        const Sample sample = table[index];
        unit.mediaStart = sample.startTime;
        unit.mediaDuration = table.Duration(index);
        const std::uint32_t number = std::uint32_t(index + 1);
        const std::uint32_t scanLength = layout.scanEnd - layout.scanStart;
        std::uint32_t sent = 0;
        do {
            HintPacket packet;
            // Main header: type-specific, fragment offset, type, Q (255:
            // tables follow in the first packet), width and height / 8.
            std::vector<std::uint8_t> header(sent == 0 ? 12 : 8, 0);
            // The fragment offset counts from the start of the scan data and leaves out headers
            // and tables.
            header[1] = std::uint8_t(sent >> 16);
            header[2] = std::uint8_t(sent >> 8);
            header[3] = std::uint8_t(sent);
            header[4] = std::uint8_t(layout.type);
            header[5] = 255;
            header[6] = std::uint8_t((layout.width + 7) / 8);
            header[7] = std::uint8_t((layout.height + 7) / 8);
            std::size_t used = 8;
            if (sent == 0) {  // quantization table header: 8-bit, 128 bytes
                header[11] = 128;
                // The first packet's overhead is 8 + 4 + 128 = 140 bytes, so `maxPayload` must be
                // at least 141 to leave room for scan data.
                used += 4 + 128;
            }
            if (used >= maxPayload) return qtsBadDataErr;
            packet.AddImmediate(header);
            if (sent == 0) {
                // Luma first, then chroma, the order the receiver expects. When all components use
                // table 0 it is sent twice.
                packet.AddSampleBytes(number, layout.tables[layout.selectors[0]], 64);
                packet.AddSampleBytes(number, layout.tables[layout.selectors[1]], 64);
            }
            // Example: with `maxPayload` 1438 a scan of 3000 bytes goes out as 1298, 1430 and 272
            // bytes.
            const std::uint32_t length =
                std::min<std::uint32_t>(std::uint32_t(maxPayload - used), scanLength - sent);
            packet.AddSampleBytes(number, layout.scanStart + sent, std::uint16_t(length));
            sent += length;
            // The marker tells the receiver that the frame is complete, so only the last fragment
            // has it.
            packet.marker = sent == scanLength;
            unit.packets.push_back(std::move(packet));
        } while (sent < scanLength);
        ++index;
        return noErr;
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

// Accepts each description and leaves the error text alone, since the format is checked frame by
// frame in Next.
std::unique_ptr<RtpPacketizer> MakeJpegPacketizer(const SampleDescription&, std::string&) {
    return std::make_unique<JpegPacketizer>();
}
