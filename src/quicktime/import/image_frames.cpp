// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/import/image_frames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cerrno>

#include "base/full_io.h"
#include "base/regular_file.h"
#include "quicktime/codec/bmp_frames.h"
#include "quicktime/codec/raw_frames.h"
#include "quicktime/files/file_errors.h"
#include "quicktime/movie/raw_video.h"

namespace {

// The `size` bytes of an open file.
OSErr ReadWhole(int fd, std::size_t size, std::vector<std::uint8_t>& bytes) {
    // Sized up front so the read goes straight into the vector; a vector reused from an earlier
    // image keeps its capacity.
    bytes.resize(size);
    const IoResult got = ReadFullyAt(fd, 0, bytes.data(), size);
    if (got.error != 0) return FileErrorFromErrno(got.error);
    bytes.resize(got.count);  // shorter than it said: take what is there
    return noErr;
}

// The status tells the two failures apart: cantFindHandler when no Qt reader recognises the
// content, codecBadDataErr when one does but the decoding fails.
OSErr DecodeWithQt(QIODevice& device, ImageFrameBuffers& buffers) {
    QImageReader reader(&device);
    if (!reader.canRead()) return cantFindHandler;
    const QSize size = reader.size();
    // Tested before read() so that an oversized image is refused without decoding its pixels. Some
    // formats cannot tell their size beforehand and give an invalid one, so the decoded image is
    // tested again below.
    if (size.isValid() && (size.width() > 32767 || size.height() > 32767)) return memFullErr;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return codecBadDataErr;
    if (image.width() > 32767 || image.height() > 32767) return memFullErr;
    buffers.width = image.width();
    buffers.height = image.height();
    buffers.frame.resize(RawVideoFrameBytes(buffers.width, buffers.height));
    ImageToRawVideo(image, buffers.frame.data());
    return noErr;
}

// Expects the whole file in buffers.file. A damaged bitmap fails at once, one with the simple
// layout is converted directly, and any other kind is left to Qt.
OSErr DecodeBitmap(ImageFrameBuffers& buffers) {
    BmpLayout layout;
    const BmpParse parse =
        ParseUncompressed24BitBmp(buffers.file.data(), buffers.file.size(), layout);
    if (parse == BmpParse::kDamaged) return codecBadDataErr;
    if (parse == BmpParse::kReady) {
        buffers.width = layout.width;
        buffers.height = layout.height;
        buffers.frame.resize(RawVideoFrameBytes(layout.width, layout.height));
        BmpToRawVideo(buffers.file.data(), layout, buffers.frame.data());
        return noErr;
    }
    // fromRawData does not copy, so buffers.file must stay unchanged while the device is in use.
    // DecodeWithQt keeps to this: it writes only the frame, width and height.
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(buffers.file.data()),
                                static_cast<qsizetype>(buffers.file.size()));
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    return DecodeWithQt(device, buffers);
}

}  // namespace

// After an error the buffers may still hold an earlier image's size and pixels, so they are to be
// used only on noErr.
OSErr ReadImageFrame(const std::string& path, ImageFrameBuffers& buffers) {
    const RegularFile opened = OpenRegularFile(path.c_str());
    if (opened.error != 0) return FileErrorFromErrno(opened.error);
    if (!opened) return notAFileErr;
    const UniqueFd& fd = opened.fd;
    const struct stat& info = opened.info;
    // Only a bitmap is read whole, for the fast path; any other file (a
    // movie opened through the import stage, say) goes to Qt's readers,
    // which read no more of it than they need to tell what it is.
    std::uint8_t magic[2] = {};
    const IoResult got = ReadFullyAt(fd.get(), 0, magic, sizeof(magic));
    if (got.error != 0) return FileErrorFromErrno(got.error);
    // A file shorter than two bytes fails the count test and goes on to Qt, which decides whether
    // it is an image.
    if (got.count == 2 && magic[0] == 'B' && magic[1] == 'M') {
        // Compared in 64 bits before the narrowing to size_t, and before ReadWhole allocates that
        // much memory.
        if (static_cast<std::uint64_t>(info.st_size) > kMaxImageFileBytes) return memFullErr;
        if (OSErr err = ReadWhole(fd.get(), static_cast<std::size_t>(info.st_size), buffers.file);
            err != noErr)
            return err;
        return DecodeBitmap(buffers);
    }
    QFile file;
    // DontCloseHandle leaves the descriptor with `opened`; without it QFile would close a
    // descriptor it does not own.
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return ioErr;
    return DecodeWithQt(file, buffers);
}
