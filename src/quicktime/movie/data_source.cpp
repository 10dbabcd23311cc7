#include "quicktime/movie/data_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// Reads exactly `size` bytes at `offset`, retrying short reads.
OSErr ReadFully(int fd, std::uint64_t offset, void* out, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (size > 0) {
        ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return ioErr;
        }
        if (got == 0) return eofErr;
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return noErr;
}

OSErr WriteFully(int fd, std::uint64_t offset, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t put = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno == ENOSPC || errno == EDQUOT ? dskFulErr : ioErr;
        }
        bytes += put;
        offset += static_cast<std::uint64_t>(put);
        size -= static_cast<std::size_t>(put);
    }
    return noErr;
}

bool IdentifyDescriptor(int fd, dev_t& device, ino_t& inode) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

}  // namespace

bool DataSource::IdentifyFile(dev_t&, ino_t&) const { return false; }

bool DataSource::SameFileAs(const DataSource& other) const {
    if (this == &other) return true;
    dev_t d1, d2;
    ino_t i1, i2;
    return IdentifyFile(d1, i1) && other.IdentifyFile(d2, i2) && d1 == d2 && i1 == i2;
}

// ---- FileDataSource

FileDataSource::FileDataSource(int fd, bool writable, std::filesystem::path path)
    : fd_(fd), writable_(writable), path_(std::move(path)) {}

FileDataSource::~FileDataSource() { ::close(fd_); }

OSErr FileDataSource::Open(const std::filesystem::path& path, bool writable,
                           std::shared_ptr<FileDataSource>& out) {
    out.reset();
    int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return fnfErr;
        if (errno == EACCES || errno == EROFS || errno == EPERM) return wrPermErr;
        return ioErr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ioErr;
    }
    out.reset(new FileDataSource(fd, writable, path));
    return noErr;
}

OSErr FileDataSource::Read(std::uint64_t offset, void* out, std::size_t size) const {
    return ReadFully(fd_, offset, out, size);
}

std::uint64_t FileDataSource::Size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

bool FileDataSource::IdentifyFile(dev_t& device, ino_t& inode) const {
    return IdentifyDescriptor(fd_, device, inode);
}

OSErr FileDataSource::Write(std::uint64_t offset, const void* data, std::size_t size) {
    if (!writable_) return wrPermErr;
    return WriteFully(fd_, offset, data, size);
}

OSErr FileDataSource::Sync() { return ::fsync(fd_) == 0 ? noErr : ioErr; }

// ---- MemoryDataSource

MemoryDataSource::MemoryDataSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

OSErr MemoryDataSource::Read(std::uint64_t offset, void* out, std::size_t size) const {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return eofErr;
    if (size > 0) std::copy_n(bytes_.data() + offset, size, static_cast<std::uint8_t*>(out));
    return noErr;
}

// ---- SpoolDataSource

SpoolDataSource::SpoolDataSource(int fd) : fd_(fd) {}

SpoolDataSource::~SpoolDataSource() { ::close(fd_); }

OSErr SpoolDataSource::Create(std::shared_ptr<SpoolDataSource>& out) {
    const char* tmp = std::getenv("TMPDIR");
    return CreateIn(tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::path("/tmp"), out);
}

OSErr SpoolDataSource::CreateIn(const std::filesystem::path& folder,
                                std::shared_ptr<SpoolDataSource>& out) {
    out.reset();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // File systems without O_TMPFILE: a named file, unlinked at once.
        std::string pattern = (folder / "kazmo-spool-XXXXXX").string();
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? fnfErr : ioErr;
        ::unlink(pattern.c_str());
    }
    out.reset(new SpoolDataSource(fd));
    return noErr;
}

OSErr SpoolDataSource::Read(std::uint64_t offset, void* out, std::size_t size) const {
    if (offset > size_ || size > size_ - offset) return eofErr;
    return ReadFully(fd_, offset, out, size);
}

bool SpoolDataSource::IdentifyFile(dev_t& device, ino_t& inode) const {
    return IdentifyDescriptor(fd_, device, inode);
}

OSErr SpoolDataSource::Append(const void* data, std::size_t size, std::uint64_t* offset) {
    OSErr err = WriteFully(fd_, size_, data, size);
    if (err != noErr) {
        // Drop a partly written tail so the size stays what it was.
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) err = ioErr;
        return err;
    }
    if (offset) *offset = size_;
    size_ += size;
    return noErr;
}
