// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/file_placement.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/unique_fd.h"

namespace {

// Names temporary files after their target and process, moves finished ones into place and clears
// away those of dead processes. A writer takes a path from TemporaryPathFor, fills it, hands it to
// PlaceFile and can then make the new entry durable with SyncFolder.
// RemoveDeadProcessesTemporaries goes the other way: it reads the process id back out of a name
// with TemporaryFileOwner and asks ProcessIsAlive. The names written and the names parsed share
// kOwnerMark and its layout, so both sides must change together.
constexpr std::string_view kOwnerMark = ".kazmo-";
constexpr std::string_view kConverterMark = ".kvdconvert-";
constexpr std::string_view kSuffixes[] = {".part", ".tmp"};

// The decimal number that `text` is entirely, 0 for anything else (a
// process id is never 0, and ten digits hold every pid_t).
long WholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 10) return 0;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "<pid>-<number>" after the mark of the current form, or at the start of
// kvdconvert's own ".kvdconvert-<pid>-<number>.tmp".
long OwnerOfMarkedName(std::string_view stem) {
    std::size_t start = std::string_view::npos;
    // Of several owner marks the last counts, since the target's own name may contain one:
    // ".a.kazmo-b.kazmo-12-3" belongs to 12.
    if (stem.starts_with(kConverterMark))
        start = kConverterMark.size();
    else if (const std::size_t mark = stem.rfind(kOwnerMark); mark != std::string_view::npos)
        start = mark + kOwnerMark.size();
    if (start == std::string_view::npos) return 0;
    const std::string_view rest = stem.substr(start);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || WholeNumber(rest.substr(dash + 1)) == 0) return 0;
    return WholeNumber(rest.substr(0, dash));
}

// ".<name>.<pid>.<number>" of exports written by earlier versions.
long OwnerOfDottedName(std::string_view stem) {
    // Read from the right because the name may hold dots: ".my.clip.321.7" gives 321, while
    // ".321.7" has no name before the id and gives 0.
    const std::size_t last = stem.rfind('.');
    if (last == std::string_view::npos || last == 0 || WholeNumber(stem.substr(last + 1)) == 0)
        return 0;
    const std::size_t before = stem.rfind('.', last - 1);
    if (before == std::string_view::npos || before == 0) return 0;
    return WholeNumber(stem.substr(before + 1, last - before - 1));
}

}  // namespace

int PlaceFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) {
    if (replace) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these errors lead on to the hard link; any other, EEXIST included, is the answer.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // File systems without the flag: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    // The file already has its new name, so a failed unlink does not count as a failure.
    return 0;
}

void SyncFolder(const std::filesystem::path& folder) {
    UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) (void)::fsync(fd.get());
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target, unsigned number,
                                       std::string_view suffix) {
    const std::string tail = std::string(kOwnerMark) + std::to_string(::getpid()) + "-" +
                             std::to_string(number) + std::string(suffix);
    std::string name = target.filename().string();
    // The 1 is the leading dot. With NAME_MAX 255 and the tail ".kazmo-1234-5.part" (18 bytes),
    // 236 bytes are left for the name.
    const std::size_t room = NAME_MAX - 1 - tail.size();
    if (name.size() > room) {
        std::size_t cut = room;
        // Never half a UTF-8 character: back off its continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return target.parent_path() / ("." + name + tail);
}

long TemporaryFileOwner(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    for (std::string_view suffix : kSuffixes) {
        if (!name.ends_with(suffix)) continue;
        const std::string_view stem = name.substr(0, name.size() - suffix.size());
        if (const long owner = OwnerOfMarkedName(stem); owner != 0) return owner;
        return suffix == ".part" ? OwnerOfDottedName(stem) : 0;
    }
    return 0;
}

int RemoveDeadProcessesTemporaries(const std::filesystem::path& folder) {
    const std::string at = folder.empty() ? std::string(".") : folder.string();
    UniqueFd dirFd(::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) return 0;
    // closedir closes the descriptor behind the stream, so the stream gets a duplicate and dirFd
    // stays usable for the calls relative to it.
    DIR* dir = ::fdopendir(::dup(dirFd.get()));
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const long owner = TemporaryFileOwner(entry->d_name);
        // An id since taken over by another process counts as alive, so the leftover stays.
        if (owner <= 0 || owner == ::getpid() || ProcessIsAlive(owner)) continue;
        struct stat info {};
        // Looks at the entry itself, so a symbolic link is not a regular file and is skipped.
        if (::fstatat(dirFd.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (::unlinkat(dirFd.get(), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool ProcessIsAlive(long pid) {
    // Signal 0 sends nothing and only tests the id. Ids of 0 and below would address groups of
    // processes, hence the check first.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}
