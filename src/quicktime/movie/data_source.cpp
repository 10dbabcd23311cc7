// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/data_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/full_io.h"
#include "base/regular_file.h"

namespace {

// Exactly `size` bytes at `offset`.
OSErr ReadExactly(int fd, std::uint64_t offset, void* out, std::size_t size) {
    const IoResult got = ReadFullyAt(fd, offset, out, size);
    if (got.error != 0) return ioErr;
    // A short count without an error means the file ended inside the range. `out` may then already
    // hold the leading bytes, so a caller must not use it after eofErr.
    return got.count < size ? eofErr : noErr;
}

OSErr WriteExactly(int fd, std::uint64_t offset, const void* data, std::size_t size) {
    const IoResult put = WriteFullyAt(fd, offset, data, size);
    if (put.error == 0) return noErr;
    // A used-up quota counts as a full disk, so callers can tell lack of space from a failing
    // device.
    return put.error == ENOSPC || put.error == EDQUOT ? dskFulErr : ioErr;
}

// An inode number is unique only within its file system, so the device goes with it. The pair
// stays the same whatever path led to the file.
bool IdentifyDescriptor(int fd, dev_t& device, ino_t& inode) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

}  // namespace

// The default for sources with no file behind them: SameFileAs then holds only for the very same
// object.
bool DataSource::IdentifyFile(dev_t&, ino_t&) const { return false; }

bool DataSource::SameFileAs(const DataSource& other) const {
    if (this == &other) return true;
    dev_t d1, d2;
    ino_t i1, i2;
    // The order matters: the numbers are compared only after both calls have filled them in. A
    // source that cannot be identified equals no other.
    return IdentifyFile(d1, i1) && other.IdentifyFile(d2, i2) && d1 == d2 && i1 == i2;
}

// ---- FileDataSource

FileDataSource::FileDataSource(UniqueFd fd, bool writable, std::filesystem::path path)
    : fd_(std::move(fd)), writable_(writable), path_(std::move(path)) {}

FileDataSource::~FileDataSource() = default;

OSErr FileDataSource::Open(const std::filesystem::path& path, bool writable,
                           std::shared_ptr<FileDataSource>& out, std::string* refusal) {
    // Cleared first, so a failed open leaves null and not the caller's earlier source.
    out.reset();
    RegularFile file =
        writable ? OpenRegularFileForUpdate(path.c_str()) : OpenRegularFile(path.c_str());
    if (!file) {
        if (refusal) *refusal = file.Reason();
        const int error = file.error;
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist there
        // either.
        if (error == ENOENT || error == ENOTDIR) return fnfErr;
        if (error == EACCES || error == EROFS || error == EPERM) return wrPermErr;
        return ioErr;
    }
    out.reset(new FileDataSource(std::move(file.fd), writable, path));
    return noErr;
}

OSErr FileDataSource::Read(std::uint64_t offset, void* out, std::size_t size) const {
    return ReadExactly(fd_.get(), offset, out, size);
}

std::uint64_t FileDataSource::Size() const {
    struct stat info {};
    // A failed query reads as an empty file. The size is asked for anew on each call, so writes
    // and truncation show at once.
    if (::fstat(fd_.get(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

bool FileDataSource::IdentifyFile(dev_t& device, ino_t& inode) const {
    return IdentifyDescriptor(fd_.get(), device, inode);
}

OSErr FileDataSource::Write(std::uint64_t offset, const void* data, std::size_t size) {
    if (!writable_) return wrPermErr;
    return WriteExactly(fd_.get(), offset, data, size);
}

OSErr FileDataSource::Sync() { return ::fsync(fd_.get()) == 0 ? noErr : ioErr; }

void FileDataSource::StartWriteBack(std::uint64_t offset, std::uint64_t length) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    // Compared by subtraction because offset + length could wrap around in 64 bits; the first test
    // keeps kMax - offset from going below zero.
    if (!writable_ || offset > kMax || length > kMax - offset) return;
    // Only a hint: where the system cannot, Sync does it all.
    (void)::sync_file_range(fd_.get(), static_cast<off_t>(offset), static_cast<off_t>(length),
                            SYNC_FILE_RANGE_WRITE);
}

OSErr FileDataSource::Truncate(std::uint64_t length) {
    if (!writable_) return wrPermErr;
    // A larger value would turn negative in the signed off_t. A length past the present end is
    // accepted and extends the file with zeros.
    if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return ioErr;
    return ::ftruncate(fd_.get(), static_cast<off_t>(length)) == 0 ? noErr : ioErr;
}

// Allocates the disk space ahead, so that later writes within the range do not fail for want of
// it. The file grows when the range passes its end, and bytes already there are kept. A length of
// 0 is refused by posix_fallocate and comes back as ioErr.
OSErr FileDataSource::Reserve(std::uint64_t offset, std::uint64_t length) {
    if (!writable_) return wrPermErr;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (offset > kMax || length > kMax - offset) return ioErr;
    // posix_fallocate answers the error instead of setting errno.
    const int failed =
        ::posix_fallocate(fd_.get(), static_cast<off_t>(offset), static_cast<off_t>(length));
    if (failed == 0) return noErr;
    return failed == ENOSPC || failed == EDQUOT ? dskFulErr : ioErr;
}

// ---- MemoryDataSource

MemoryDataSource::MemoryDataSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

OSErr MemoryDataSource::Read(std::uint64_t offset, void* out, std::size_t size) const {
    // The offset is tested first so that the subtraction cannot wrap. With 10 bytes held, 3 at
    // offset 8 fail since only 2 remain, while 0 bytes at offset 10 succeed.
    if (offset > bytes_.size() || size > bytes_.size() - offset) return eofErr;
    if (size > 0) std::copy_n(bytes_.data() + offset, size, static_cast<std::uint8_t*>(out));
    return noErr;
}

// ---- SpoolDataSource

SpoolDataSource::SpoolDataSource(UniqueFd fd) : fd_(std::move(fd)) {}

SpoolDataSource::~SpoolDataSource() = default;

OSErr SpoolDataSource::Create(std::shared_ptr<SpoolDataSource>& out) {
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    return CreateIn(tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::path("/tmp"), out);
}

OSErr SpoolDataSource::CreateIn(const std::filesystem::path& folder,
                                std::shared_ptr<SpoolDataSource>& out) {
    out.reset();
    // O_TMPFILE makes a file without a name, so its space is given back once the descriptor
    // closes, even if the program dies.
    UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!fd) {
        // File systems without O_TMPFILE: a named file, unlinked at once.
        std::string pattern = (folder / "kazmo-spool-XXXXXX").string();
        // mkostemp overwrites the X's with the name it chose, so the pattern must be writable, and
        // the unlink that follows uses the finished name.
        fd.reset(::mkostemp(pattern.data(), O_CLOEXEC));
        if (!fd) return errno == ENOENT ? fnfErr : ioErr;
        ::unlink(pattern.c_str());
    }
    out.reset(new SpoolDataSource(std::move(fd)));
    return noErr;
}

OSErr SpoolDataSource::Read(std::uint64_t offset, void* out, std::size_t size) const {
    // Checked against size_, not the file's length, so the leftovers of a failed Append cannot be
    // read.
    if (offset > size_ || size > size_ - offset) return eofErr;
    return ReadExactly(fd_.get(), offset, out, size);
}

bool SpoolDataSource::IdentifyFile(dev_t& device, ino_t& inode) const {
    return IdentifyDescriptor(fd_.get(), device, inode);
}

// Writes at the current end and reports where the bytes went: after a first append of 100 bytes at
// offset 0, the next one lands at 100.
OSErr SpoolDataSource::Append(const void* data, std::size_t size, std::uint64_t* offset) {
    OSErr err = WriteExactly(fd_.get(), size_, data, size);
    if (err != noErr) {
        // Drop a partly written tail so the size stays what it was.
        if (::ftruncate(fd_.get(), static_cast<off_t>(size_)) != 0) err = ioErr;
        // Neither size_ nor `offset` has changed here, so the next Append starts at the same place
        // and writes over any tail that could not be cut off.
        return err;
    }
    if (offset) *offset = size_;
    // Advanced only after the whole write succeeded, so the bytes below size_ are complete.
    size_ += size;
    return noErr;
}
