#include "quicktime/import/image_frames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cerrno>

#include "quicktime/codec/bmp_frames.h"
#include "quicktime/codec/raw_frames.h"
#include "quicktime/files/file_errors.h"
#include "quicktime/files/unique_fd.h"
#include "quicktime/movie/raw_video.h"

namespace {

OSErr ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return FileErrorFromErrno(errno);
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) return FileErrorFromErrno(errno);
    if (!S_ISREG(info.st_mode)) return notAFileErr;
    if (static_cast<std::uint64_t>(info.st_size) > kMaxImageFileBytes) return memFullErr;
    const auto size = static_cast<std::size_t>(info.st_size);
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd.get(), bytes.data() + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileErrorFromErrno(errno);
        if (got == 0) break;  // shorter than it said: take what is there
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return noErr;
}

OSErr DecodeWithQt(ImageFrameBuffers& buffers) {
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(buffers.file.data()),
                                static_cast<qsizetype>(buffers.file.size()));
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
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

}  // namespace

OSErr ReadImageFrame(const std::string& path, ImageFrameBuffers& buffers) {
    if (OSErr err = ReadWhole(path, buffers.file); err != noErr) return err;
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
    return DecodeWithQt(buffers);
}
