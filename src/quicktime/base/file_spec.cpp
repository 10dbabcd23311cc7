// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/base/file_spec.h"

#include <cstring>

#include "quicktime/files/file_specs.h"

std::string FileSpecPath(const FileSpec& spec) {
    std::string name(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
    // A FileSpec whose folder and name together pass the 255 characters of the
    // counted name holds the folder by id and the file name alone.
    std::string folder;
    if (!name.empty() && name.find('/') == std::string::npos && spec.parID != 0 &&
        FolderOfId(spec.parID, folder) && folder.size() + 1 + name.size() > 255)
        return folder + "/" + name;
    return name;
}

bool SetFileSpecPath(FileSpec& spec, const std::string& path) {
    if (path.size() > 255) {
        spec.name[0] = 0;
        return false;
    }
    spec.name[0] = static_cast<unsigned char>(path.size());
    std::memcpy(spec.name + 1, path.data(), path.size());
    return true;
}
