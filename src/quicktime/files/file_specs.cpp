// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/file_specs.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace {

struct FolderIds {
    std::mutex mutex;
    std::map<std::string, std::int32_t> byFolder;
    std::map<std::int32_t, std::string> byId;
    // Ids start well away from 0 (none) and the small numbers other systems
    // give their root folders.
    std::int32_t next = 1000;
};

FolderIds& Folders() {
    static FolderIds ids;
    return ids;
}

// The folder a path lies in, made absolute against the working folder so
// that one folder always gets one id.
std::string FolderOfPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    return absolute.lexically_normal().parent_path().string();
}

}  // namespace

std::int32_t FolderIdOf(const std::string& folder) {
    FolderIds& ids = Folders();
    std::lock_guard lock(ids.mutex);
    auto [it, added] = ids.byFolder.emplace(folder, ids.next);
    if (added) ids.byId.emplace(ids.next++, folder);
    return it->second;
}

bool FolderOfId(std::int32_t id, std::string& folder) {
    FolderIds& ids = Folders();
    std::lock_guard lock(ids.mutex);
    auto it = ids.byId.find(id);
    if (it == ids.byId.end()) return false;
    folder = it->second;
    return true;
}

OSErr FSMakeFSSpec(std::int16_t vRefNum, std::int32_t dirID, ConstStr255Param name,
                   FileSpec* spec) {
    if (name == nullptr || spec == nullptr) return paramErr;
    std::string path(reinterpret_cast<const char*>(name + 1), name[0]);
    if (path.empty()) return bdNamErr;
    if (dirID != 0 && path.front() != '/') {
        std::string folder;
        if (!FolderOfId(dirID, folder)) return dirNFErr;
        path = (std::filesystem::path(folder) / path).string();
    }
    FileSpec made;
    made.vRefNum = vRefNum;
    made.parID = FolderIdOf(FolderOfPath(path));
    // A path past what the counted name holds keeps its folder by id and
    // only its file name (see FileSpecPath).
    if (!SetFileSpecPath(made, path) &&
        !SetFileSpecPath(made, std::filesystem::path(path).filename().string()))
        return bdNamErr;
    *spec = made;
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? noErr : fnfErr;
}

OSErr NativePathNameToFSSpec(const char* path, FileSpec* spec, long /*flags*/) {
    if (path == nullptr || spec == nullptr) return paramErr;
    const std::string text(path);
    if (text.empty()) return bdNamErr;
    // Any path the system takes: a long one is given as its folder's id and
    // its file name.
    std::int32_t folder = 0;
    std::string name = text;
    if (text.size() > 255) {
        folder = FolderIdOf(FolderOfPath(text));
        name = std::filesystem::path(text).filename().string();
    }
    if (name.empty() || name.size() > 255) return bdNamErr;
    unsigned char counted[256];
    counted[0] = static_cast<unsigned char>(name.size());
    std::copy(name.begin(), name.end(), counted + 1);
    return FSMakeFSSpec(0, folder, counted, spec);
}
