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

#include "quicktime/codec/bmp_frames.h"
#include "quicktime/codec/raw_frames.h"
#include "quicktime/files/file_errors.h"
#include "quicktime/files/unique_fd.h"
#include "quicktime/movie/raw_video.h"

namespace {

// The `size` bytes of an open file.
OSErr ReadWhole(int fd, std::size_t size, std::vector<std::uint8_t>& bytes) {
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileErrorFromErrno(errno);
        if (got == 0) break;  // shorter than it said: take what is there
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return noErr;
}

OSErr DecodeWithQt(QIODevice& device, ImageFrameBuffers& buffers) {
    QImageReader reader(&device);
    if (!reader.canRead()) return cantFindHandler;
    const QSize size = reader.size();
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
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(buffers.file.data()),
                                static_cast<qsizetype>(buffers.file.size()));
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    return DecodeWithQt(device, buffers);
}

}  // namespace

OSErr ReadImageFrame(const std::string& path, ImageFrameBuffers& buffers) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return FileErrorFromErrno(errno);
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) return FileErrorFromErrno(errno);
    if (!S_ISREG(info.st_mode)) return notAFileErr;
    // Only a bitmap is read whole, for the fast path; any other file (a
    // movie opened through the import stage, say) goes to Qt's readers,
    // which read no more of it than they need to tell what it is.
    std::uint8_t magic[2] = {};
    const ssize_t got = ::pread(fd.get(), magic, sizeof(magic), 0);
    if (got < 0) return FileErrorFromErrno(errno);
    if (got == 2 && magic[0] == 'B' && magic[1] == 'M') {
        if (static_cast<std::uint64_t>(info.st_size) > kMaxImageFileBytes) return memFullErr;
        if (OSErr err = ReadWhole(fd.get(), static_cast<std::size_t>(info.st_size), buffers.file);
            err != noErr)
            return err;
        return DecodeBitmap(buffers);
    }
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return ioErr;
    return DecodeWithQt(file, buffers);
}
