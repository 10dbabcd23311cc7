#include "clip/clip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

std::string FileKindWords(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file that can be read";
}

}  // namespace

ClipStream::~ClipStream() { Close(); }

ClipStream::ClipStream(ClipStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      length_(other.length_),
      position_(other.position_) {}

ClipStream& ClipStream::operator=(ClipStream&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        length_ = other.length_;
        position_ = other.position_;
    }
    return *this;
}

void ClipStream::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool ClipStream::Open(const std::string& path, std::string& problem) {
    Close();
    path_ = path;
    std::replace(path_.begin(), path_.end(), '\\', '/');
    position_ = 0;
    length_ = 0;
    // Without O_NONBLOCK, opening a named pipe waits for a writer forever.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        problem = "Cannot open " + path_ + ": " + std::strerror(errno) + ".";
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "Cannot read " + path_ + ": it is " + FileKindWords(info.st_mode) +
                  ", not a regular file.";
        Close();
        return false;
    }
    length_ = static_cast<std::uint64_t>(info.st_size);
    // Frames are read once, front to back.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool ClipStream::ReadAt(std::uint64_t offset, void* data, std::size_t count,
                        std::string& problem) const {
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = path_ + " ends at byte " + std::to_string(offset + done) +
                      (n < 0 ? std::string(": ") + std::strerror(errno) : std::string()) +
                      ", inside a read of " + std::to_string(count) + " bytes from byte " +
                      std::to_string(offset) + ".";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ClipStream::Read(void* data, std::size_t count, std::string& problem) {
    if (!ReadAt(position_, data, count, problem)) return false;
    position_ += count;
    return true;
}

bool ReadClipHeader(ClipStream& stream, ClipHeader& header, std::string& problem) {
    if (stream.length() < kClipHeaderSize) {
        problem = stream.path() + " is not a clip: it holds " + std::to_string(stream.length()) +
                  " bytes, fewer than the " + std::to_string(kClipHeaderSize) +
                  " of a clip's header.";
        return false;
    }
    std::uint8_t bytes[kClipHeaderSize];
    if (!stream.Read(bytes, sizeof bytes, problem)) return false;
    header = DecodeClipHeader(bytes);
    std::string why = ClipHeaderProblem(header);
    if (!why.empty()) {
        problem = stream.path() + " is not a usable clip: " + why;
        return false;
    }
    return true;
}

bool ReadClipFrame(ClipStream& stream, const ClipHeader& header, std::uint8_t* frameData,
                   std::string& problem) {
    const std::uint64_t pixels = ClipPixelBytes(header);
    if (!stream.Read(frameData, static_cast<std::size_t>(pixels), problem)) return false;
    stream.Skip(ClipRecordSize(header) - pixels);
    return true;
}

bool OpenClip(const std::string& path, OpenedClip& clip, std::string& problem) {
    if (!clip.stream.Open(path, problem)) return false;
    if (!ReadClipHeader(clip.stream, clip.header, problem)) return false;
    clip.framesInFile = WholeClipFrames(clip.header, clip.stream.length());
    return true;
}
