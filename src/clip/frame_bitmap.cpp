// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/frame_bitmap.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/full_io.h"
#include "base/unique_fd.h"

// Turns the 5-6-5 pixels of a clip frame into a 24-bit bitmap file. WriteFrameBitmapFile puts the
// header and the first rows into one buffer, writes them together, and reuses the buffer for the
// remaining rows. FrameBitmapProblem should be asked first, because the header's size field keeps
// just 32 bits of the file size. Pixels go out as whole words from a shared table, and their bytes
// land as blue, green, red only on a little-endian machine, hence this assertion.
static_assert(std::endian::native == std::endian::little,
              "frame rows are assembled from little-endian words");

namespace {

void PutLittle16(std::uint8_t* out, std::uint16_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLittle32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t RowBytes(std::uint32_t width) {
    return 3 * std::uint64_t{width} + FrameBitmapRowPad(width);
}

// Rows are written in chunks of about this many bytes, so that a frame of any
// size needs a bounded buffer while a small frame still goes out in one write.
constexpr std::uint64_t kChunkBytes = 1 << 20;

// Writes all of `count` bytes; on failure errno says why.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t count) {
    const IoResult put = WriteFully(fd, data, count);
    // This also runs on success and then sets errno to 0, so a caller must save errno before its
    // next system call.
    errno = put.error;
    return put.error == 0;
}

}  // namespace

// Width 5 takes 15 bytes and needs 1 more; width 4 takes 12, where the outer mod turns 4 into 0.
// Should 3 * width wrap at 32 bits, the remainder by 4 is still right.
std::uint32_t FrameBitmapRowPad(std::uint32_t width) { return (4 - (3 * width) % 4) % 4; }

std::uint64_t FrameBitmapFileSize(const ClipHeader& header) {
    return kFrameBitmapHeaderSize + std::uint64_t{header.height} * RowBytes(header.width);
}

std::string FrameBitmapProblem(const ClipHeader& header) {
    if (FrameBitmapFileSize(header) > 0xFFFFFFFFu)
        return "its frames of " + std::to_string(header.width) + " x " +
               std::to_string(header.height) +
               " pixels are too large for bitmap files, which hold at most 4 GiB.";
    return {};
}

const std::array<std::uint32_t, 65536>& WidenedPixelTable() {
    // A local static is initialized once even when several frame writers arrive together; the
    // others wait until the table is complete.
    static const std::array<std::uint32_t, 65536> table = [] {
        std::array<std::uint32_t, 65536> t{};
        for (std::uint32_t p = 0; p < 65536; ++p) {
            // The low bits stay 0, so 0xFFFF becomes blue 248, green 252, red 248, not full white.
            std::uint32_t blue = (p & 0x1F) << 3;
            std::uint32_t green = ((p >> 5) & 0x3F) << 2;
            std::uint32_t red = (p >> 11) << 3;
            t[p] = blue | (green << 8) | (red << 16);
        }
        return t;
    }();
    return table;
}

void EncodeFrameBitmapHeader(const ClipHeader& header, std::uint8_t* out) {
    // Fields not set below rely on this zero fill, among them the compression (none) and the
    // colour counts.
    std::memset(out, 0, kFrameBitmapHeaderSize);
    out[0] = 'B';
    out[1] = 'M';
    PutLittle32(out + 2, static_cast<std::uint32_t>(FrameBitmapFileSize(header)));
    PutLittle32(out + 10, kFrameBitmapHeaderSize);
    std::uint8_t* info = out + 14;
    PutLittle32(info + 0, 40);
    PutLittle32(info + 4, header.width);
    // A height of 2 is stored as 0xFFFFFFFE; the minus sign lets rows be written in the frame's
    // own order.
    PutLittle32(info + 8, static_cast<std::uint32_t>(-static_cast<std::int32_t>(header.height)));
    PutLittle16(info + 12, 1);
    PutLittle16(info + 14, 24);
    PutLittle32(info + 24, 10000);
    PutLittle32(info + 28, 10000);
}

void EncodeFrameBitmapRows(const ClipHeader& header, const std::uint8_t* frameData,
                           std::uint32_t firstRow, std::uint32_t rowCount, std::uint8_t* out) {
    const auto& table = WidenedPixelTable();
    const std::uint32_t width = header.width;
    const std::uint32_t pad = FrameBitmapRowPad(width);
    const std::uint8_t* in = frameData + 2 * std::uint64_t{width} * firstRow;
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        for (std::uint32_t c = 0; c < width; ++c, in += 2) {
            // The bytes F8 00 form 0xF800, pure red, and come out as 00 00 F8.
            std::uint32_t bgr = table[(in[0] << 8) | in[1]];
            // Stores four bytes but advances three, so the next pixel or the padding overwrites
            // the spare zero. After the last pixel of an unpadded row it falls one byte past the
            // row.
            std::memcpy(out, &bgr, 4);
            out += 3;
        }
        std::memset(out, 0, pad);
        out += pad;
    }
}

bool WriteFrameBitmapFile(const std::string& path, const ClipHeader& header,
                          const std::uint8_t* frameData, std::string& problem) {
    const std::uint64_t rowBytes = RowBytes(header.width);
    // At width 640 a row takes 1920 bytes and 546 rows fit, so a frame 480 rows high goes out in
    // one write. A row longer than a chunk would give 0, which the lower bound raises to 1.
    const std::uint32_t rowsPerChunk = static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(kChunkBytes / rowBytes, 1, header.height));
    // The extra byte takes the spare fourth byte of the last pixel.
    std::unique_ptr<std::uint8_t[]> buffer(
        new std::uint8_t[kFrameBitmapHeaderSize + rowsPerChunk * rowBytes + 1]);

    // A new file each time, never the old one rewritten in place: a movie
    // imported earlier may still read the old file through a link of it.
    (void)::unlink(path.c_str());
    // If the old name could not be removed, O_EXCL makes this fail instead of truncating the file
    // behind it.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd) {
        problem = "Cannot create the frame file " + path + ": " + std::strerror(errno) + ".";
        return false;
    }
    EncodeFrameBitmapHeader(header, buffer.get());
    std::size_t used = kFrameBitmapHeaderSize;
    bool written = true;
    for (std::uint32_t row = 0; written && row < header.height; row += rowsPerChunk) {
        std::uint32_t rows = std::min<std::uint32_t>(rowsPerChunk, header.height - row);
        EncodeFrameBitmapRows(header, frameData, row, rows, buffer.get() + used);
        used += rows * rowBytes;
        written = WriteAll(fd.get(), buffer.get(), used);
        // Only the first chunk starts behind the header; later ones fill the buffer from its
        // beginning.
        used = 0;
    }
    if (written && header.height == 0) written = WriteAll(fd.get(), buffer.get(), used);
    // Saved before the close, which may change errno.
    int writeError = errno;
    // Some write errors surface only at the close, so it is checked too, but an earlier write
    // error remains the one reported.
    if (const int closeError = fd.close(); closeError != 0 && written) {
        written = false;
        writeError = closeError;
    }
    if (!written) {
        ::unlink(path.c_str());
        problem = "Cannot write the frame file " + path + ": " + std::strerror(writeError) + ".";
        return false;
    }
    return true;
}
