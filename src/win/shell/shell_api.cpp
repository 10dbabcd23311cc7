// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell_api.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "win/shell/shell.h"

namespace {

void CopyField(const std::string& text, char* field, size_t size) {
    // `size` must be at least 1, or size - 1 would wrap around; longer text is cut to leave room
    // for the terminator.
    size_t count = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), count);
    field[count] = '\0';
}

}  // namespace

ULONG_PTR SHGetFileInfoA(LPCSTR path, DWORD, SHFILEINFOA* info, UINT infoSize, UINT flags) {
    if (!path || !info || infoSize < sizeof(SHFILEINFOA)) return 0;
    if (flags & SHGFI_TYPENAME) {
        std::string type = FileTypeDescription(path);
        if (type.empty()) return 0;
        CopyField(type, info->szTypeName, sizeof info->szTypeName);
    }
    if (flags & SHGFI_DISPLAYNAME) {
        std::string name = FileDisplayName(path);
        if (name.empty()) return 0;
        CopyField(name, info->szDisplayName, sizeof info->szDisplayName);
    }
    return 1;
}

void SHAddToRecentDocs(UINT flags, const void* item) {
    if (flags != SHARD_PATHA || !item) return;
    // The list's own failures are not the caller's business, as on the
    // platform, which reports none.
    (void)AddRecentDocument(static_cast<const char*>(item));
}
