#include "clip/clip_frame_source.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "clip/frame_bitmap.h"
#include "quicktime/movie/raw_video.h"

void EncodeRawVideoFrame(const ClipHeader& header, const std::uint8_t* pixels, int depth,
                         std::uint8_t* out) {
    const auto& table = WidenedPixelTable();  // blue, green, red from the low byte
    const int width = header.width;
    const std::size_t rowBytes = RawVideoRowBytesAtDepth(width, depth);
    for (std::uint32_t r = 0; r < header.height; ++r) {
        std::uint8_t* o = out + rowBytes * r;
        for (int c = 0; c < width; ++c, pixels += 2) {
            const std::uint32_t bgr = table[(pixels[0] << 8) | pixels[1]];
            if (depth == 32) *o++ = 0xFF;
            o[0] = static_cast<std::uint8_t>(bgr >> 16);
            o[1] = static_cast<std::uint8_t>(bgr >> 8);
            o[2] = static_cast<std::uint8_t>(bgr);
            o += 3;
        }
        if (o < out + rowBytes * (r + 1)) *o = 0;  // a 24-bit row's pad byte
    }
}

ClipFrameSource::ClipFrameSource(ClipStream stream, const ClipHeader& header, std::uint32_t frames)
    : stream_(std::move(stream)),
      header_(header),
      frames_(frames),
      depth_(RawVideoStorageDepth(header.width)),
      frameBytes_(RawVideoFrameBytesAtDepth(header.width, header.height, depth_)) {}

bool ClipFrameSource::MakeFrame(std::uint32_t n, std::uint8_t* out) const {
    try {
        pixels_.resize(static_cast<std::size_t>(ClipPixelBytes(header_)));
    } catch (const std::bad_alloc&) {
        problem_ = stream_.path() +
                   " cannot be converted: there is not enough memory for a frame of " +
                   std::to_string(ClipPixelBytes(header_)) + " bytes.";
        return false;
    }
    if (!stream_.ReadAt(ClipFrameOffset(header_, n + 1), pixels_.data(), pixels_.size(), problem_))
        return false;
    EncodeRawVideoFrame(header_, pixels_.data(), depth_, out);
    return true;
}

OSErr ClipFrameSource::Read(std::uint64_t offset, void* out, std::size_t size) const {
    if (offset > Size() || size > Size() - offset) return eofErr;
    auto* bytes = static_cast<std::uint8_t*>(out);
    while (size > 0) {
        const auto n = static_cast<std::uint32_t>(offset / frameBytes_);
        const std::size_t at = static_cast<std::size_t>(offset % frameBytes_);
        const std::size_t take = std::min(size, frameBytes_ - at);
        if (at == 0 && take == frameBytes_) {
            if (!MakeFrame(n, bytes)) return ioErr;
        } else {
            if (framed_ != n) {
                try {
                    frame_.resize(frameBytes_);
                } catch (const std::bad_alloc&) {
                    problem_ = "there is not enough memory for a frame.";
                    return memFullErr;
                }
                framed_ = -1;
                if (!MakeFrame(n, frame_.data())) return ioErr;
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
