// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/work_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/process.h"
#include "clip/frame_bitmap.h"

std::string workFolderPath;
bool workFolderReady = false;

namespace {

constexpr const char* kRunPrefix = "run-";
constexpr const char* kPreparingPrefix = "prep-";
constexpr const char* kLockName = ".lock";
constexpr const char* kCacheFolderName = "kazmo-clip-converter";

// This run's claim, held until the process ends.
WorkFolderClaim& RunClaim() {
    static WorkFolderClaim claim;
    return claim;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Frame files (temp_<digits>.bmp) and the lock: the only files a run puts
// into its folder, and the only ones removed with it.
bool IsRunFile(const std::string& name) {
    if (name == kLockName) return true;
    constexpr std::string_view head = "temp_", tail = ".bmp";
    if (name.size() <= head.size() + tail.size() || !StartsWith(name, "temp_") ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    return std::all_of(name.begin() + head.size(), name.end() - tail.size(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

// A run folder whose lock can be taken has no live run behind it. One with
// no lock file at all is half removed by another run's sweep.
bool RunHasEnded(const std::string& folder) {
    UniqueFd lock(::open((folder + kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!lock) return errno == ENOENT;
    return ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0;
}

void RemoveRunFolder(const std::string& folder) {
    for (const std::string& name : EntriesOf(folder))
        if (IsRunFile(name)) (void)::unlink((folder + name).c_str());
    // Anything else put there stays, and so does the folder.
    (void)::rmdir(folder.c_str());
}

bool MakeFolders(const std::string& path, bool createParents) {
    if (createParents) {
        for (std::size_t at = path.find('/', 1); at != std::string::npos;
             at = path.find('/', at + 1))
            (void)::mkdir(path.substr(0, at).c_str(), 0700);
    }
    (void)::mkdir(path.c_str(), createParents ? 0700 : 0755);
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int RemoveEndedRunFolders(const std::string& base) {
    int removed = 0;
    for (const std::string& name : EntriesOf(base)) {
        if (!StartsWith(name, kRunPrefix)) continue;
        const std::string folder = base + name + "/";
        struct stat info;
        if (::lstat(folder.substr(0, folder.size() - 1).c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode))
            continue;
        if (!RunHasEnded(folder)) continue;
        RemoveRunFolder(folder);
        ++removed;
    }
    return removed;
}

bool ClaimWorkFolder(const std::string& base, bool createParents, WorkFolderClaim& claim) {
    claim = WorkFolderClaim();
    if (base.empty() || !MakeFolders(base, createParents)) return false;
    (void)RemoveEndedRunFolders(base);
    // The folder gets its lock under a name no sweep looks at, and only then
    // its run name: a run folder never exists unlocked while its run lives.
    std::string preparing = base + kPreparingPrefix + "XXXXXX";
    if (::mkdtemp(preparing.data()) == nullptr) return false;
    UniqueFd lock(::open((preparing + "/" + kLockName).c_str(),
                         O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (lock) (void)::unlink((preparing + "/" + kLockName).c_str());
        (void)::rmdir(preparing.c_str());
        return false;
    }
    const std::string suffix = preparing.substr(base.size() + std::string(kPreparingPrefix).size());
    const std::string running = base + kRunPrefix + suffix;
    if (::renameat2(AT_FDCWD, preparing.c_str(), AT_FDCWD, running.c_str(), RENAME_NOREPLACE) !=
        0) {
        (void)::unlink((preparing + "/" + kLockName).c_str());
        (void)::rmdir(preparing.c_str());
        return false;
    }
    claim.path = running + "/";
    claim.lock = std::move(lock);
    return true;
}

std::string WorkFolderBaseBesideExecutable() {
    std::string program = ExecutableFilePath();
    std::replace(program.begin(), program.end(), '\\', '/');
    const std::string::size_type slash = program.rfind('/');
    return (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + "temp/";
}

bool RunsInstalled() {
    const std::string base = WorkFolderBaseBesideExecutable();  // ".../bin/temp/"
    constexpr std::string_view installed = "/bin/temp/";
    return base.size() >= installed.size() &&
           base.compare(base.size() - installed.size(), installed.size(), installed) == 0;
}

std::string WorkFolderBaseInCache() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string root;
    if (cache != nullptr && cache[0] == '/') {
        root = cache;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        root = std::string(home) + "/.cache";
    } else {
        return {};
    }
    if (root.back() != '/') root += '/';
    return root + kCacheFolderName + "/";
}

void SetUpWorkFolder() {
    WorkFolderClaim& claim = RunClaim();
    // A run keeps the folder it has.
    if (claim.path.empty() &&
        (RunsInstalled() || !ClaimWorkFolder(WorkFolderBaseBesideExecutable(), false, claim)))
        (void)ClaimWorkFolder(WorkFolderBaseInCache(), true, claim);
    workFolderPath = claim.path;
    workFolderReady = true;
}

void ResetWorkFolder() {
    RunClaim() = WorkFolderClaim();
    workFolderPath.clear();
    workFolderReady = false;
}

void RemoveWorkFolder() {
    WorkFolderClaim& claim = RunClaim();
    // Removed while the lock is still held, so that no other run's sweep
    // meets the folder half gone and unlocked.
    if (!claim.path.empty()) RemoveRunFolder(claim.path);
    claim = WorkFolderClaim();
    // Still set up, with no folder: what runs on the way out (the frame
    // window's cleanup) makes no new one.
    workFolderPath.clear();
    workFolderReady = true;
}

std::string FrameFilePath(std::uint32_t n) { return FrameFilePathIn(workFolderPath, n); }

std::uint32_t ClearFrameFiles() {
    if (!workFolderReady) SetUpWorkFolder();
    // Without a folder there is nothing of this run's to remove (and a
    // relative "temp_1.bmp" would be some other file).
    if (workFolderPath.empty()) return 0;
    return ClearFrameFilesIn(workFolderPath);
}

bool WriteFrameBitmap(std::uint32_t n, const ClipHeader& header, const std::uint8_t* frameData,
                      std::string& problem) {
    if (workFolderPath.empty()) {
        problem = "There is no work folder for the frame files: neither " +
                  WorkFolderBaseBesideExecutable() + " nor the cache folder can be written.";
        return false;
    }
    return WriteFrameBitmapFile(FrameFilePath(n), header, frameData, problem);
}
