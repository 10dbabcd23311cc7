// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/memory/user_data_handles.h"

#include <cstring>
#include <vector>

#include "quicktime/movie/movies.h"

OSErr GetUserData(UserData userData, Handle data, OSType type, long index) {
    if (!IsHandleValid(data)) return paramErr;
    std::vector<std::uint8_t> bytes;
    if (OSErr err = GetUserDataBytes(userData, &bytes, type, index); err != noErr) return err;
    SetHandleSize(data, static_cast<Size>(bytes.size()));
    // SetHandleSize returns nothing, so its result is read here, before the copy relies on the new
    // size.
    if (MemError() != noErr) return MemError();
    if (!bytes.empty()) std::memcpy(*data, bytes.data(), bytes.size());
    return noErr;
}

OSErr AddUserData(UserData userData, Handle data, OSType type) {
    if (!IsHandleValid(data)) return paramErr;
    // Copied out first: the handle's block may move while the item is added.
    const Size size = GetHandleSize(data);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0) std::memcpy(bytes.data(), *data, bytes.size());
    return AddUserDataBytes(userData, bytes.data(), size, type);
}
