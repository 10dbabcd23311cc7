// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// User-data calls over the ordered item list.
#include <cstring>

#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"

// Checks the arguments of the user-data calls, hands them to the item list and reports each
// outcome as a movie error. The UserData given out here is the address of a member of the movie,
// so it must not be used after the movie is gone. Calls that answer a value record the error
// beside it, while the others return it.
UserData GetMovieUserData(Movie movie) {
    RecordMoviesError(movie ? noErr : paramErr);
    return movie ? &movie->userData : nullptr;
}

long CountUserDataType(UserData userData, OSType type) {
    RecordMoviesError(userData ? noErr : paramErr);
    return userData ? userData->list.Count(type) : 0;
}

OSErr GetUserDataItem(UserData userData, void* data, long size, OSType type, long index) {
    if (!userData || size < 0 || (!data && size > 0)) return SetMoviesError(paramErr);
    const UserDataItem* item = userData->list.Find(type, index);
    if (!item) return SetMoviesError(userDataItemNotFound);
    // Asking for 4 bytes of a 10-byte item copies the first 4, while asking for 11 fails and
    // copies nothing. Size 0 only tests that the item exists.
    if (item->bytes.size() < static_cast<std::size_t>(size)) return SetMoviesError(paramErr);
    if (size > 0) std::memcpy(data, item->bytes.data(), static_cast<std::size_t>(size));
    return SetMoviesError(noErr);
}

OSErr GetUserDataBytes(UserData userData, std::vector<std::uint8_t>* out, OSType type, long index) {
    if (!userData || !out) return SetMoviesError(paramErr);
    const UserDataItem* item = userData->list.Find(type, index);
    // On failure the caller's vector keeps its old contents.
    if (!item) return SetMoviesError(userDataItemNotFound);
    *out = item->bytes;
    return SetMoviesError(noErr);
}

OSErr SetUserDataItem(UserData userData, const void* data, long size, OSType type, long index) {
    if (!userData || size < 0 || (!data && size > 0)) return SetMoviesError(paramErr);
    // Data may be null only when size is 0, which makes an empty range and so an empty item.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return SetMoviesError(
        userData->list.Set(type, index, std::vector<std::uint8_t>(bytes, bytes + size)));
}

OSErr AddUserDataBytes(UserData userData, const void* data, long size, OSType type) {
    if (!userData || size < 0 || (!data && size > 0)) return SetMoviesError(paramErr);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    userData->list.Add(type, std::vector<std::uint8_t>(bytes, bytes + size));
    return SetMoviesError(noErr);
}

OSErr RemoveUserData(UserData userData, OSType type, long index) {
    if (!userData) return SetMoviesError(paramErr);
    return SetMoviesError(userData->list.Remove(type, index));
}

// Start with 0 and pass each answer back in to walk the types, until 0 ends the walk.
OSType GetNextUserDataType(UserData userData, OSType type) {
    RecordMoviesError(userData ? noErr : paramErr);
    return userData ? userData->list.NextType(type) : 0;
}
