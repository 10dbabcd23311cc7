// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/linked_frames_data_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "base/full_io.h"
#include "quicktime/movie/file_placement.h"
#include "quicktime/movie/raw_video.h"

// Presents a sequence of images as one stretch of raw frame bytes, each frame coming either from a
// hard-linked bitmap converted as it is read or from a spool of bytes converted beforehand.
// CreateIn clears away folders of ended processes, makes a private one and hands it to the
// constructor, which lists it for removal at exit. LinkBitmap and AppendConverted describe their
// frame as a Run and pass it to AddFrame, which joins it to the last run if it continues it. Read
// finds the run by offset, then goes through ReadLinkedFrame or the spool.
std::atomic<bool> LinkedFramesDataSource::refuseLinks_{false};

namespace {

// The bitmap headers ParseUncompressed24BitBmp reads: the file header and
// the start of the info header.
constexpr std::size_t kBitmapHeaderBytes = 54;

// Seconds and nanoseconds go into one integer, so a plain comparison also notices a change within
// the same second: 2 s and 5 ns give 2000000005.
std::int64_t ModificationTime(const struct stat& info) {
    return std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// Accepts only the form std::to_string gives a link number: "12" passes, while "", "..", and "12a"
// do not.
bool IsLinkName(const char* name) {
    if (*name == '\0') return false;
    for (const char* c = name; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// Empties a frame folder of its links (nothing else) and removes it; false
// when it stays.
bool RemoveFrameFolder(const std::filesystem::path& folder) {
    // O_NOFOLLOW makes this fail when the folder's own name is a symbolic link, so links are never
    // looked for in whatever directory it points to.
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return false;
    // closedir also closes the descriptor its stream was opened on; the duplicate keeps fd open
    // for the calls below.
    DIR* dir = ::fdopendir(::dup(fd.get()));
    if (dir == nullptr) return false;
    std::vector<std::string> links;
    // The names are collected before anything is unlinked, because what readdir returns for
    // entries removed during the walk is unspecified.
    while (const dirent* entry = ::readdir(dir))
        if (IsLinkName(entry->d_name)) links.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : links) {
        // A numeric name is not enough: a subdirectory or symbolic link called "7" is left in
        // place.
        struct stat info {};
        if (::fstatat(fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            (void)::unlinkat(fd.get(), name.c_str(), 0);
    }
    // rmdir refuses a folder that is not empty, so whatever was left above keeps the folder and
    // makes the answer false.
    return ::rmdir(folder.c_str()) == 0;
}

// The frame folders of this process, removed at its exit if their sources
// are still alive then (a movie nobody disposed of). Never destroyed, so
// that a source that goes during the static objects' destruction still
// finds it.
class LiveFolders {
  public:
    static LiveFolders& Get() {
        static LiveFolders* folders = new LiveFolders;
        return *folders;
    }
    void Add(const std::filesystem::path& folder) {
        std::lock_guard lock(mutex_);
        // The handler is registered once, on the first folder; if atexit fails, registered_ stays
        // false and the next Add tries again.
        if (!registered_) registered_ = std::atexit([] { Get().RemoveAll(); }) == 0;
        // The process id is stored because fork copies this map into the child, where RemoveAll
        // must be able to tell inherited folders from its own.
        folders_.emplace(folder.string(), ::getpid());
    }
    void Remove(const std::filesystem::path& folder) {
        std::lock_guard lock(mutex_);
        folders_.erase(folder.string());
    }

  private:
    void RemoveAll() {
        std::lock_guard lock(mutex_);
        // A child forked from the folder's process that exits leaves it be.
        for (const auto& [folder, owner] : folders_)
            if (owner == ::getpid()) (void)RemoveFrameFolder(folder);
        folders_.clear();
    }
    std::mutex mutex_;
    std::map<std::string, pid_t> folders_;
    bool registered_ = false;
};

std::filesystem::path SystemTemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
}

// Errors of link() that say no link can be made there at all.
bool LinksImpossible(int error) {
    // Other errors, such as ENOENT for a missing file, concern one path only: LinkBitmap then
    // fails for that frame but still tries the next.
    return error == EXDEV || error == EPERM || error == EMLINK || error == EOPNOTSUPP ||
           error == EROFS || error == ENOSPC || error == EDQUOT;
}

}  // namespace

LinkedFramesDataSource::LinkedFramesDataSource(std::filesystem::path folder, UniqueFd folderFd)
    : folder_(std::move(folder)), folderFd_(std::move(folderFd)) {
    LiveFolders::Get().Add(folder_);
}

LinkedFramesDataSource::~LinkedFramesDataSource() {
    folderFd_.reset();
    (void)RemoveFrameFolder(folder_);
    // The folder leaves the list only after the attempt to remove it, so if the process exits in
    // between, RemoveAll still knows of it.
    LiveFolders::Get().Remove(folder_);
}

void LinkedFramesDataSource::RefuseLinksForTesting(bool refuse) { refuseLinks_ = refuse; }

OSErr LinkedFramesDataSource::Create(std::shared_ptr<LinkedFramesDataSource>& out) {
    return CreateIn(SystemTemporaryFolder(), out);
}

OSErr LinkedFramesDataSource::CreateIn(const std::filesystem::path& folder,
                                       std::shared_ptr<LinkedFramesDataSource>& out) {
    // Dropped first, so that on failure the caller holds null and not an earlier source.
    out.reset();
    (void)RemoveDeadProcessesFrameFolders(folder);
    // Shared by all sources of the process, so two of them, even on different threads, do not ask
    // for the same number until it wraps.
    static std::atomic<unsigned> counter{0};
    // The names are foreseeable: one taken by anything else is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path path = TemporaryPathFor(folder / "frames", ++counter, ".tmp");
        if (::mkdir(path.c_str(), 0700) != 0) {
            // A taken name moves on to the next counter value, for at most 100 attempts; any other
            // error would meet the next name too, so it ends the search.
            if (errno == EEXIST) continue;
            return errno == ENOENT || errno == ENOTDIR ? fnfErr : ioErr;
        }
        // Between mkdir and this open the name could have come to mean something else, so the
        // opened folder must be a real directory owned by the effective user.
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!fd || ::fstat(fd.get(), &info) != 0 || info.st_uid != ::geteuid()) {
            (void)::rmdir(path.c_str());
            return ioErr;
        }
        // The constructor is private, out of reach of std::make_shared, hence the plain new.
        out.reset(new LinkedFramesDataSource(std::move(path), std::move(fd)));
        return noErr;
    }
    return ioErr;
}

void LinkedFramesDataSource::AddFrame(const Run& frame) {
    if (!runs_.empty()) {
        Run& last = runs_.back();
        // A run of links 1 to 3 is continued by link 4 (1 + 3), and a run of three 1000-byte
        // copies from spool offset 0 by a copy at 3000. The file size must match as well, since
        // ReadLinkedFrame checks every file of a run against the one stored size.
        const bool follows =
            last.linked == frame.linked && last.frameBytes == frame.frameBytes &&
            (frame.linked
                 ? last.firstName + last.count == frame.firstName && last.depth == frame.depth &&
                       last.layout.width == frame.layout.width &&
                       last.layout.height == frame.layout.height &&
                       last.layout.topDown == frame.layout.topDown &&
                       last.layout.pixelOffset == frame.layout.pixelOffset &&
                       last.layout.rowStride == frame.layout.rowStride &&
                       last.fileSize == frame.fileSize
                 : last.spoolOffset + last.count * last.frameBytes == frame.spoolOffset);
        if (follows) {
            ++last.count;
            size_ += frame.frameBytes;
            ++frames_;
            return;
        }
    }
    // start and count are set here, whatever the caller left in them. Taking start from size_
    // before it grows keeps the runs sorted and without gaps, which the search and the step to the
    // next run in Read depend on.
    Run run = frame;
    run.start = size_;
    run.count = 1;
    runs_.push_back(run);
    size_ += frame.frameBytes;
    ++frames_;
}

bool LinkedFramesDataSource::LinkBitmap(const std::string& path, std::uint64_t maxFileBytes,
                                        Frame& added) {
    if (linksRefused_ || refuseLinks_) return false;
    // links_ grows only on success, so a rejected bitmap's number is used again once its link is
    // removed. AT_SYMLINK_FOLLOW below links the file a symbolic link leads to; a link to the
    // symbolic link itself would fail the O_NOFOLLOW open.
    const std::string name = std::to_string(links_ + 1);
    // The link is made first and then read, so that what is parsed is
    // exactly what later reads find (whatever `path` names meanwhile).
    if (::linkat(AT_FDCWD, path.c_str(), folderFd_.get(), name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (LinksImpossible(errno)) linksRefused_ = true;
        return false;
    }
    BmpLayout layout;
    bool usable = false;
    struct stat info {};
    {
        UniqueFd fd(::openat(folderFd_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        std::uint8_t header[kBitmapHeaderBytes] = {};
        if (fd && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) <= maxFileBytes &&
            static_cast<std::uint64_t>(info.st_size) >= kBitmapHeaderBytes) {
            const IoResult got = ReadFullyAt(fd.get(), 0, header, sizeof header);
            // The parser reads only the headers, checking the rows against
            // the file's whole size.
            usable = got.error == 0 && got.count == sizeof header &&
                     ParseUncompressed24BitBmp(header, static_cast<std::size_t>(info.st_size),
                                               layout) == BmpParse::kReady;
        }
    }
    if (!usable) {
        (void)::unlinkat(folderFd_.get(), name.c_str(), 0);
        return false;
    }
    Run frame;
    frame.linked = true;
    frame.layout = layout;
    frame.depth = RawVideoStorageDepth(layout.width);
    frame.frameBytes = static_cast<std::uint32_t>(
        RawVideoFrameBytesAtDepth(layout.width, layout.height, frame.depth));
    frame.fileSize = static_cast<std::uint64_t>(info.st_size);
    // This must give the same number as the name made above, because reads rebuild the file name
    // from it.
    frame.firstName = ++links_;
    // Exactly one entry per successful link, so link n has its time at index n - 1.
    linkTimes_.push_back(ModificationTime(info));
    // Filled before AddFrame, while size_ is still the offset at which this frame begins.
    added = {size_, frame.frameBytes, layout.width, layout.height, frame.depth};
    AddFrame(frame);
    return true;
}

OSErr LinkedFramesDataSource::AppendConverted(const void* data, std::size_t size, int width,
                                              int height, int depth, Frame& added) {
    // Run and Frame keep the frame size in 32 bits.
    if (size > UINT32_MAX) return paramErr;
    // The spool is created on first use, beside the frame folder and not inside it.
    if (!spool_)
        if (OSErr err = SpoolDataSource::CreateIn(folder_.parent_path(), spool_); err != noErr)
            return err;
    std::uint64_t at = 0;
    if (OSErr err = spool_->Append(data, size, &at); err != noErr) return err;
    // linked stays false and the layout is left at its defaults: for copied frames AddFrame
    // compares only byte size and spool offset, and Read needs nothing more.
    Run frame;
    frame.frameBytes = static_cast<std::uint32_t>(size);
    frame.spoolOffset = at;
    added = {size_, frame.frameBytes, width, height, depth};
    AddFrame(frame);
    return noErr;
}

OSErr LinkedFramesDataSource::ReadLinkedFrame(const Run& run, std::uint64_t index,
                                              std::vector<std::uint8_t>& pixels,
                                              std::uint8_t* out) const {
    // `index` counts from the run's first frame: with firstName 5, index 2 opens "7" and checks it
    // against linkTimes_[6]. `pixels` is scratch space lent by the caller, so its storage is
    // reused from frame to frame.
    const BmpLayout& layout = run.layout;
    const std::string name = std::to_string(run.firstName + index);
    UniqueFd fd(::openat(folderFd_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0) return ioErr;
    // Written since it was linked: these are no longer the frame's bytes.
    if (static_cast<std::uint64_t>(info.st_size) != run.fileSize ||
        ModificationTime(info) != linkTimes_[run.firstName + index - 1])
        return ioErr;
    // The rows as the bitmap lays them out; the last one needs no padding.
    const std::size_t width = static_cast<std::size_t>(layout.width);
    // With width 2, height 3 and a stride of 8 this is 8 * 2 + 6 = 22 bytes, so a file that ends
    // without padding after its last row can still be read.
    const std::size_t span =
        layout.rowStride * static_cast<std::size_t>(layout.height - 1) + 3 * width;
    pixels.resize(span);
    const IoResult got = ReadFullyAt(fd.get(), layout.pixelOffset, pixels.data(), span);
    if (got.error != 0) return ioErr;
    if (got.count < span) return ioErr;  // cut short meanwhile
    if (run.depth == 24) {
        // `pixels` begins at the first stored row, not at the start of the file, so the copied
        // layout must have offset 0.
        BmpLayout rows = layout;
        rows.pixelOffset = 0;
        BmpToRawVideo(pixels.data(), rows, out);
        return noErr;
    }
    // Depth 32: A, R, G, B per pixel, rows top down and unpadded.
    for (int y = 0; y < layout.height; ++y) {
        // A bitmap that is not top down stores its bottom row first: at height 3, output row 0
        // comes from stored row 2.
        const int sourceRow = layout.topDown ? y : layout.height - 1 - y;
        const std::uint8_t* in = pixels.data() + layout.rowStride * sourceRow;
        for (std::size_t x = 0; x < width; ++x, out += 4, in += 3) {
            // Bitmap pixels are stored as B, G, R: the bytes 10, 20, 30 come out as 255, 30, 20,
            // 10.
            out[0] = 0xFF;
            out[1] = in[2];
            out[2] = in[1];
            out[3] = in[0];
        }
    }
    return noErr;
}

OSErr LinkedFramesDataSource::Read(std::uint64_t offset, void* out, std::size_t size) const {
    // Subtracting avoids the overflow that offset + size could have. A range that passes the end
    // is refused whole, not shortened.
    if (offset > size_ || size > size_ - offset) return eofErr;
    // This also keeps an empty source, which has no runs, away from the search below. From here on
    // offset < size_, and since the first run starts at 0, one run always holds it.
    if (size == 0) return noErr;
    auto* to = static_cast<std::uint8_t*>(out);
    // The run holding `offset`: the last one starting at or before it.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), offset,
                                [](std::uint64_t at, const Run& r) { return at < r.start; }) -
               1;
    std::vector<std::uint8_t> pixels, frame;
    for (; size > 0; ++run) {
        // Nonzero at most for the first run; later ones are entered at their start.
        const std::uint64_t within = offset - run->start;
        const std::uint64_t runBytes = run->count * run->frameBytes;
        const auto take =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, runBytes - within));
        if (!run->linked) {
            if (OSErr err = spool_->Read(run->spoolOffset + within, to, take); err != noErr)
                return err;
        } else {
            // With 100-byte frames, within 250 and take 120, reading starts in frame 2 at byte 50,
            // takes 50 bytes, then 70 from the start of frame 3.
            std::uint64_t index = within / run->frameBytes;
            auto skip = static_cast<std::size_t>(within % run->frameBytes);
            for (std::size_t done = 0; done < take; ++index, skip = 0) {
                const std::size_t part = std::min<std::size_t>(take - done, run->frameBytes - skip);
                // A whole frame is converted straight into the caller's buffer, without the extra
                // copy.
                if (part == run->frameBytes) {
                    if (OSErr err = ReadLinkedFrame(*run, index, pixels, to + done); err != noErr)
                        return err;
                } else {
                    // Part of a frame: the whole of it, then the part asked for.
                    frame.resize(run->frameBytes);
                    if (OSErr err = ReadLinkedFrame(*run, index, pixels, frame.data());
                        err != noErr)
                        return err;
                    std::memcpy(to + done, frame.data() + skip, part);
                }
                done += part;
            }
        }
        to += take;
        offset += take;
        size -= take;
    }
    return noErr;
}

int RemoveDeadProcessesFrameFolders(const std::filesystem::path& folder) {
    // open fails on an empty path, so an empty folder is opened as the current directory.
    const std::string at = folder.empty() ? std::string(".") : folder.string();
    UniqueFd dirFd(::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) return 0;
    DIR* dir = ::fdopendir(::dup(dirFd.get()));
    if (dir == nullptr) return 0;
    std::vector<std::string> dead;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(".frames.")) continue;
        const long owner = TemporaryFileOwner(name);
        // Folders of this process are passed over, as sources still in use may own them; so are
        // names that give no positive owner.
        if (owner <= 0 || owner == ::getpid() || ProcessIsAlive(owner)) continue;
        struct stat info {};
        // The entry itself is examined, not what it links to, so a symbolic link is skipped, as is
        // another user's folder.
        if (::fstatat(dirFd.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        dead.emplace_back(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : dead)
        if (RemoveFrameFolder(folder / name)) ++removed;
    return removed;
}
