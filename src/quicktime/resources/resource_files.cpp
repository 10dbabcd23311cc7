// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/resources/resource_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "quicktime/files/ref_nums.h"
#include "quicktime/resources/built_in_resources.h"

namespace {

// Serves built-in resources through a chain of open files, which accepts only the running
// executable. A lookup starts at the current file and moves towards older ones, copying the
// registered bytes into a handle that the file keeps until it is released or the file is closed.
// One mutex guards the chain, the current number and the last error. Public calls and Lookup take
// it, and the helpers that are passed the chain or a file expect it to be held already.
struct ResourceFile {
    std::int16_t refNum = 0;
    dev_t device = 0;
    ino_t inode = 0;
    // The file owns these handles, and this map is the only record of them here.
    std::map<std::pair<OSType, std::int16_t>, Handle> loaded;
};

struct ResourceChain {
    std::mutex mutex;
    std::vector<ResourceFile> files;  // in the order they were opened
    // Either 0 or the number of an entry in files; opening, closing and UseResFile keep it so.
    std::int16_t current = 0;
    OSErr lastError = noErr;
};

ResourceChain& Chain() {
    static ResourceChain chain;
    return chain;
}

OSErr Report(ResourceChain& chain, OSErr err) {
    chain.lastError = err;
    return err;
}

// Whether a file is this program's executable: the one file whose
// resources are built in.
bool IsOwnExecutable(const struct stat& file) {
    struct stat self;
    // Device and inode identify the file itself, so a link to the executable matches and a copy of
    // it does not.
    return ::stat("/proc/self/exe", &self) == 0 && self.st_dev == file.st_dev &&
           self.st_ino == file.st_ino;
}

std::vector<ResourceFile>::iterator FindFile(ResourceChain& chain, std::int16_t refNum) {
    return std::find_if(chain.files.begin(), chain.files.end(),
                        [&](const ResourceFile& f) { return f.refNum == refNum; });
}

void ReleaseLoaded(ResourceFile& file) {
    for (auto& [key, handle] : file.loaded) DisposeHandle(handle);
    file.loaded.clear();
}

// Loads a resource into a handle of `file` (the same one while it is held).
Handle Load(ResourceFile& file, OSType type, std::int16_t id) {
    auto it = file.loaded.find({type, id});
    // A caller may have disposed of the handle directly, so an entry is reused only while it is
    // valid. A stale one is replaced further down.
    if (it != file.loaded.end() && IsHandleValid(it->second)) return it->second;
    std::vector<std::uint8_t> bytes;
    if (!FindBuiltInResource(type, id, bytes)) return nullptr;
    Handle handle = nullptr;
    // The handle gets its own copy of the bytes, so changes made through it do not reach the
    // registry.
    if (PtrToHand(bytes.data(), &handle, static_cast<Size>(bytes.size())) != noErr) return nullptr;
    file.loaded[{type, id}] = handle;
    return handle;
}

Handle Lookup(OSType type, std::int16_t id, bool currentOnly) {
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    auto current = FindFile(chain, chain.current);
    // This is also the way out when the current number is 0, since no open file has that number.
    if (current == chain.files.end()) {
        Report(chain, resNotFound);
        return nullptr;
    }
    // The current file, then those opened before it, newest first.
    for (auto it = current;; --it) {
        if (Handle handle = Load(*it, type, id)) {
            Report(chain, noErr);
            return handle;
        }
        // The check for the first file must come before the loop steps back, or the iterator would
        // leave the vector. With files 5, 6 and 7 open and 6 current, the search covers 6, then 5,
        // and not 7.
        if (currentOnly || it == chain.files.begin()) break;
    }
    Report(chain, resNotFound);
    return nullptr;
}

}  // namespace

std::int16_t FSpOpenResFile(const FileSpec* spec, std::int8_t /*permission*/) {
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    if (spec == nullptr) {
        Report(chain, paramErr);
        return -1;
    }
    struct stat info;
    if (::stat(FileSpecPath(*spec).c_str(), &info) != 0) {
        Report(chain, fnfErr);
        return -1;
    }
    // A file that is already open keeps its number and its loaded handles, and only becomes
    // current again.
    for (const ResourceFile& open : chain.files) {
        if (open.device == info.st_dev && open.inode == info.st_ino) {
            chain.current = open.refNum;
            Report(chain, noErr);
            return open.refNum;
        }
    }
    // Resources must be registered before this call, because the executable is refused while the
    // registry is empty.
    if (!S_ISREG(info.st_mode) || !IsOwnExecutable(info) || !HasBuiltInResources()) {
        Report(chain, resFNotFound);
        return -1;
    }
    // Taken after the other checks, so none of the failures above has a number to give back.
    const std::int16_t refNum = TakeRefNum();
    if (refNum == 0) {
        Report(chain, tmfoErr);
        return -1;
    }
    chain.files.push_back(ResourceFile{refNum, info.st_dev, info.st_ino, {}});
    chain.current = refNum;
    Report(chain, noErr);
    return refNum;
}

void CloseResFile(std::int16_t refNum) {
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    auto it = FindFile(chain, refNum);
    if (it == chain.files.end()) {
        Report(chain, resFNotFound);
        return;
    }
    // Must come before the erase, which destroys the map that lists the handles.
    ReleaseLoaded(*it);
    const bool wasCurrent = chain.current == refNum;
    it = chain.files.erase(it);
    // After the erase, the iterator stands at the file opened next, so the one before it is the
    // older neighbour. Closing 7 in the chain 5, 7, 9 makes 5 current; closing 5 when it is
    // current gives 0, even though others stay open.
    if (wasCurrent) chain.current = it == chain.files.begin() ? 0 : std::prev(it)->refNum;
    ReturnRefNum(refNum);
    Report(chain, noErr);
}

void UseResFile(std::int16_t refNum) {
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    if (refNum != 0 && FindFile(chain, refNum) == chain.files.end()) {
        Report(chain, resFNotFound);
        return;
    }
    chain.current = refNum;
    Report(chain, noErr);
}

std::int16_t CurResFile() {
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    return chain.current;
}

OSErr ResError() {
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    return chain.lastError;
}

Handle GetResource(OSType type, std::int16_t id) { return Lookup(type, id, false); }

Handle Get1Resource(OSType type, std::int16_t id) { return Lookup(type, id, true); }

void ReleaseResource(Handle resource) {
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    for (ResourceFile& file : chain.files) {
        for (auto it = file.loaded.begin(); it != file.loaded.end(); ++it) {
            if (it->second == resource) {
                DisposeHandle(resource);
                // The erase invalidates the iterator, so the function returns without looping on.
                // The next lookup then loads a fresh handle.
                file.loaded.erase(it);
                Report(chain, noErr);
                return;
            }
        }
    }
    Report(chain, resNotFound);
}

void GetIndString(unsigned char* text, std::int16_t listId, std::int16_t index) {
    if (text == nullptr) return;
    // Set first, so that each early return below leaves an empty string.
    text[0] = 0;
    Handle list = GetResource(FOUR_CC("STR#"), listId);
    if (list == nullptr || index < 1) return;
    // Walk the stored list within its size: count, then counted strings.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(*list);
    const std::size_t size = static_cast<std::size_t>(GetHandleSize(list));
    if (size < 2) return;
    const int count = (bytes[0] << 8) | bytes[1];
    std::size_t at = 2;
    // For the bytes 0, 2, 2, 'h', 'i', 1, 'x', entry 2 is reached by moving from offset 2 to
    // offset 5, where the length is 1.
    for (int i = 1; i <= count && at < size; ++i) {
        const std::size_t length = bytes[at];
        // An entry that runs past the end of the resource ends the walk before any of it is read.
        if (at + 1 + length > size) return;
        if (i == index) {
            text[0] = static_cast<unsigned char>(length);
            std::memcpy(text + 1, bytes + at + 1, length);
            return;
        }
        at += 1 + length;
    }
}
