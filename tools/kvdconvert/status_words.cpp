// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_words.h"

// Turns the movie engine's status codes into phrases that fit inside a longer message, hence no
// capital or full stop. Codes that come to the same for the reader share a phrase, as the three
// for permission do. Any unlisted code, noErr included, is given as its number.
std::string StatusWords(OSErr status) {
    switch (status) {
        case dskFulErr:
            return "the disk is full";
        case fsDataTooBigErr:
            return "the file would pass the largest size allowed (the file system's or ulimit -f)";
        case ioErr:
            return "a read or write failed";
        case fnfErr:
        case dirNFErr:
            return "its folder does not exist";
        case wPrErr:
        case wrPermErr:
        case permErr:
            return "permission denied";
        case memFullErr:
            return "not enough memory";
        case noMovieFound:
            return "it holds no movie";
        case notAFileErr:
            return "it is not a regular file";
        default:
            return "status " + std::to_string(status);
    }
}
