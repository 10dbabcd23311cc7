// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/movie_user_data.h"

#include <cstdint>

#include "quicktime/base/status.h"
#include "quicktime/movie/movies.h"

namespace {

// Reads the wishes a movie file stores for its window, each from a user data item of its own.
// UserDataOf turns a missing movie into null user data, so the readers need one check for both,
// and a failed read ends in a default instead of half-read bytes.
constexpr OSType kUnknownControllerType = FOUR_CC("????");
constexpr std::int16_t kDefaultWindowPlace = 50;

UserData UserDataOf(Movie movie) { return movie != nullptr ? GetMovieUserData(movie) : nullptr; }

}  // namespace

OSType ReadControllerType(Movie movie) {
    UserData userData = UserDataOf(movie);
    std::uint8_t bytes[4] = {};
    if (userData == nullptr ||
        GetUserDataItem(userData, bytes, sizeof bytes, FOUR_CC("ctyp"), 0) != noErr) {
        return kUnknownControllerType;
    }
    return OSType(bytes[0]) << 24 | OSType(bytes[1]) << 16 | OSType(bytes[2]) << 8 | bytes[3];
}

bool HasSpecialControllerType(Movie movie) {
    const OSType type = ReadControllerType(movie);
    return type == FOUR_CC("qtvr") || type == FOUR_CC("STpn") || type == FOUR_CC("stna");
}

bool HasStreamingTrack(Movie movie) {
    return movie != nullptr &&
           GetMovieIndTrackType(movie, 1, FOUR_CC("strm"),
                                movieTrackMediaType | movieTrackEnabledOnly) != nullptr;
}

bool ReadAutoPlay(Movie movie) {
    UserData userData = UserDataOf(movie);
    std::uint8_t play = 0;
    if (userData == nullptr ||
        GetUserDataItem(userData, &play, sizeof play, FOUR_CC("play"), 0) != noErr) {
        return false;
    }
    return play != 0;
}

OSErr ReadWindowLocation(Movie movie, Point* location) {
    Point place{kDefaultWindowPlace, kDefaultWindowPlace};
    OSErr status = paramErr;
    if (UserData userData = UserDataOf(movie)) {
        std::uint8_t bytes[4] = {};
        status = GetUserDataItem(userData, bytes, sizeof bytes, FOUR_CC("WLOC"), 0);
        if (status == noErr) {
            // Two signed 16-bit numbers, high byte first: 00 64 FF F6 gives v = 100 and h = -10.
            // The cast restores the sign, without which h would be 65526.
            place.v = static_cast<std::int16_t>(bytes[0] << 8 | bytes[1]);
            place.h = static_cast<std::int16_t>(bytes[2] << 8 | bytes[3]);
        }
    }
    if (location != nullptr) {
        *location = place;
    }
    return status;
}
