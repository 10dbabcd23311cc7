// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_clip.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Writes synthetic clips whose pixels are computed from position and frame number alone, so a test
// can work out the expected picture without reading the file. A clip is a 512-byte header with
// big-endian fields, then one record of equal size for each frame. WriteTestClip can stop short of
// the full length to imitate a cut copy; WriteTestClipRawStream writes the same pixels without
// header or filler.
void PutBig16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v >> 8);
    out[1] = static_cast<std::uint8_t>(v);
}

void PutBig32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Must be called straight after the failed call, while errno is still its own. In a return
// statement it runs before the file is closed, so fclose cannot disturb errno.
bool Fail(std::string& problem, const std::string& path) {
    problem = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

std::uint32_t RecordSize(std::uint32_t frameByteCount) {
    // Rounds up to a multiple of 512: 512 stays 512, 513 becomes 1024.
    return (frameByteCount + 511) / 512 * 512;
}

}  // namespace

std::uint16_t TestClipPixel(const TestClipSpec& spec, std::uint32_t x, std::uint32_t y,
                            std::uint32_t f) {
    // A ramp that advances by a prime step per frame, so successive frames
    // cover the value range quickly and never repeat within 65536 frames.
    std::uint32_t value = y * spec.width + x + f * 4099u;
    // The box: a quarter of the picture, moving right and down.
    std::uint32_t boxW = spec.width / 4 + 1, boxH = spec.height / 4 + 1;
    // The corner wraps but the box does not: at width 64 the box is 17 wide, and in frame 20 it
    // starts at column 60 and shows only columns 60 to 63. Width and height must not be 0.
    std::uint32_t bx = (f * 3) % spec.width, by = (f * 2) % spec.height;
    bool inBox = x >= bx && x < bx + boxW && y >= by && y < by + boxH;
    return static_cast<std::uint16_t>(inBox ? ~value : value);
}

std::uint32_t TestClipFrameByteCount(const TestClipSpec& spec) {
    // 0 means just the pixels: 64 by 48 gives 6144 bytes.
    return spec.frameByteCount ? spec.frameByteCount : 2u * spec.width * spec.height;
}

std::vector<std::uint8_t> TestClipHeader(const TestClipSpec& spec) {
    std::vector<std::uint8_t> h(512, 0);
    PutBig16(&h[0], spec.width);
    PutBig16(&h[2], spec.height);
    h[4] = 1;
    PutBig32(&h[6], TestClipFrameByteCount(spec));
    PutBig32(&h[10], spec.frames);
    PutBig32(&h[18], 0x00010000);
    // The double's bits go out as two words, high one first, so the file is the same whatever the
    // host's byte order.
    std::uint64_t rate = std::bit_cast<std::uint64_t>(spec.frameRate);
    PutBig32(&h[22], static_cast<std::uint32_t>(rate >> 32));
    PutBig32(&h[26], static_cast<std::uint32_t>(rate));
    PutBig32(&h[30], std::bit_cast<std::uint32_t>(static_cast<float>(spec.frameRate)));
    // Bytes the reader skips carry something, as real headers do.
    for (std::size_t i = 40; i < h.size(); ++i) h[i] = static_cast<std::uint8_t>(i * 7);
    return h;
}

std::vector<std::uint8_t> TestClipFramePixels(const TestClipSpec& spec, std::uint32_t f) {
    std::vector<std::uint8_t> pixels(2u * spec.width * spec.height);
    std::uint8_t* out = pixels.data();
    for (std::uint32_t y = 0; y < spec.height; ++y)
        for (std::uint32_t x = 0; x < spec.width; ++x, out += 2)
            PutBig16(out, TestClipPixel(spec, x, y, f));
    return pixels;
}

bool WriteTestClip(const TestClipSpec& spec, const std::string& path, std::string& problem) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return Fail(problem, path);
    std::vector<std::uint8_t> header = TestClipHeader(spec);
    std::uint64_t total = 512;
    const std::uint32_t dataBytes = TestClipFrameByteCount(spec);
    std::vector<std::uint8_t> record(RecordSize(dataBytes));
    total += std::uint64_t{spec.frames} * record.size();
    // With two records of 6144 bytes the total is 12800, and a cut of 100 keeps 12700. A cut of
    // the total or more leaves an empty file.
    const std::uint64_t keep = spec.cutBytes >= total ? 0 : total - spec.cutBytes;

    std::uint64_t written = 0;
    auto put = [&](const std::uint8_t* data, std::uint64_t size) {
        // Each write is clipped to what is left of `keep`, so `written` never passes it and the
        // subtraction cannot wrap.
        std::uint64_t n = std::min(size, keep - written);
        if (n > 0 && std::fwrite(data, 1, n, file.get()) != n) return false;
        written += n;
        return true;
    };
    if (!put(header.data(), header.size())) return Fail(problem, path);
    for (std::uint32_t f = 0; f < spec.frames && written < keep; ++f) {
        std::vector<std::uint8_t> pixels = TestClipFramePixels(spec, f);
        // A record smaller than the picture takes only the first part of the pixels.
        std::memcpy(record.data(), pixels.data(), std::min(pixels.size(), record.size()));
        // Further data after the pixels, and filler after that, hold
        // non-zero bytes that a correct reader never shows.
        for (std::size_t i = pixels.size(); i < record.size(); ++i)
            record[i] = static_cast<std::uint8_t>(0xA5 ^ i);
        if (!put(record.data(), record.size())) return Fail(problem, path);
    }
    // FileCloser drops the result of fclose, so buffered data is flushed here, where a full disk
    // can still be reported.
    if (std::fflush(file.get()) != 0) return Fail(problem, path);
    return true;
}

bool WriteTestClipRawStream(const TestClipSpec& spec, const std::string& path,
                            std::string& problem) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return Fail(problem, path);
    // Only the picture size and frame count shape this stream; record size and cut play no part.
    for (std::uint32_t f = 0; f < spec.frames; ++f) {
        std::vector<std::uint8_t> pixels = TestClipFramePixels(spec, f);
        if (std::fwrite(pixels.data(), 1, pixels.size(), file.get()) != pixels.size())
            return Fail(problem, path);
    }
    if (std::fflush(file.get()) != 0) return Fail(problem, path);
    return true;
}
