// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/clip_frame_source.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "clip/frame_bitmap.h"
#include "quicktime/movie/raw_video.h"

namespace {

// At most this much of the clip is read at once.
constexpr std::uint64_t kReadBatch = 1u << 20;

}  // namespace

void EncodeRawVideoFrame(const ClipHeader& header, const std::uint8_t* pixels, int depth,
                         std::uint8_t* out) {
    const auto& table = WidenedPixelTable();  // blue, green, red from the low byte
    const int width = header.width;
    const std::size_t rowBytes = RawVideoRowBytesAtDepth(width, depth);
    for (std::uint32_t r = 0; r < header.height; ++r) {
        std::uint8_t* o = out + rowBytes * r;
        if (depth == 32) {
            // 255, red, green, blue: the table's bytes reversed, after 255.
            for (int c = 0; c < width; ++c, pixels += 2, o += 4) {
                const std::uint32_t argb =
                    __builtin_bswap32(table[(pixels[0] << 8) | pixels[1]]) | 0xFFu;
                std::memcpy(o, &argb, 4);
            }
            continue;
        }
        // Red, green, blue: four bytes stored and the next pixel written over
        // the fourth, but for the row's last pixel, which has no room for it.
        for (int c = 0; c + 1 < width; ++c, pixels += 2, o += 3) {
            const std::uint32_t rgb = __builtin_bswap32(table[(pixels[0] << 8) | pixels[1]]) >> 8;
            std::memcpy(o, &rgb, 4);
        }
        const std::uint32_t bgr = table[(pixels[0] << 8) | pixels[1]];
        pixels += 2;
        o[0] = static_cast<std::uint8_t>(bgr >> 16);
        o[1] = static_cast<std::uint8_t>(bgr >> 8);
        o[2] = static_cast<std::uint8_t>(bgr);
        o += 3;
        if (o < out + rowBytes * (r + 1)) *o = 0;  // a 24-bit row's pad byte
    }
}

ClipFrameSource::ClipFrameSource(ClipStream stream, const ClipHeader& header, std::uint32_t frames)
    : stream_(std::move(stream)),
      header_(header),
      frames_(frames),
      depth_(RawVideoStorageDepth(header.width)),
      frameBytes_(RawVideoFrameBytesAtDepth(header.width, header.height, depth_)) {}

bool ClipFrameSource::MakeFrames(std::uint32_t n, std::uint32_t count, std::uint8_t* out) const {
    const std::uint64_t pixels = ClipPixelBytes(header_);
    const std::uint64_t record = ClipRecordSize(header_);
    // Records that hold little besides their pixels are read several at a
    // time: fewer reads, and memory still bounded by the batch, whatever
    // size the header gives a record.
    const std::uint64_t batch = record <= kReadBatch && record - pixels <= pixels
                                    ? std::max<std::uint64_t>(1, kReadBatch / record)
                                    : 1;
    while (count > 0) {
        const auto k = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, batch));
        const std::uint64_t bytes = (k - 1) * record + pixels;
        try {
            pixels_.resize(static_cast<std::size_t>(bytes));
        } catch (const std::bad_alloc&) {
            problem_ = stream_.path() +
                       " cannot be converted: there is not enough memory for a frame of " +
                       std::to_string(pixels) + " bytes.";
            return false;
        }
        if (!stream_.ReadAt(ClipFrameOffset(header_, n + 1), pixels_.data(), pixels_.size(),
                            problem_))
            return false;
        for (std::uint32_t j = 0; j < k; ++j, out += frameBytes_)
            EncodeRawVideoFrame(header_, pixels_.data() + j * record, depth_, out);
        n += k;
        count -= k;
    }
    return true;
}

OSErr ClipFrameSource::Read(std::uint64_t offset, void* out, std::size_t size) const {
    if (offset > Size() || size > Size() - offset) return eofErr;
    auto* bytes = static_cast<std::uint8_t*>(out);
    while (size > 0) {
        const auto n = static_cast<std::uint32_t>(offset / frameBytes_);
        const std::size_t at = static_cast<std::size_t>(offset % frameBytes_);
        std::size_t take = std::min(size, frameBytes_ - at);
        if (at == 0 && take == frameBytes_) {
            // Whole frames, as many as asked for at once.
            const auto whole = static_cast<std::uint32_t>(size / frameBytes_);
            if (!MakeFrames(n, whole, bytes)) return ioErr;
            take = std::size_t{whole} * frameBytes_;
        } else {
            if (framed_ != n) {
                try {
                    frame_.resize(frameBytes_);
                } catch (const std::bad_alloc&) {
                    problem_ = "there is not enough memory for a frame.";
                    return memFullErr;
                }
                framed_ = -1;
                if (!MakeFrames(n, 1, frame_.data())) return ioErr;
                framed_ = n;
            }
            std::memcpy(bytes, frame_.data() + at, take);
        }
        bytes += take;
        offset += take;
        size -= take;
    }
    return noErr;
}
