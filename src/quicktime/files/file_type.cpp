// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/file_type.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/full_io.h"
#include "base/regular_file.h"
#include "quicktime/atoms/top_level_atoms.h"
#include "quicktime/files/content_recognizers.h"

namespace {

constexpr std::size_t kHeadSize = kContentHeadBytes;

// Most significant byte first, as atoms store numbers: 71 74 20 20 becomes 0x71742020, the code
// 'qt  '.
std::uint32_t Big32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

bool ReadAt(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    return ReadFullyAt(fd, offset, out, size).Complete(size);
}

OSType ImageType(const std::uint8_t* head, std::size_t size) {
    // The size test comes first, so a file shorter than the signature is not compared past the
    // bytes read from it.
    auto starts = [&](const char* magic, std::size_t n) {
        return size >= n && std::memcmp(head, magic, n) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return FOUR_CC("PNGf");
    if (starts("\xFF\xD8\xFF", 3)) return FOUR_CC("JPEG");
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return FOUR_CC("GIFf");
    // The length is passed along because these signatures contain a zero byte, where strlen would
    // stop.
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return FOUR_CC("TIFF");
    // "BM", then a file size, two reserved words and the pixel offset.
    if (starts("BM", 2) && size >= 18) {
        // Little-endian at offset 14, which is why 18 bytes are needed: 28 00 00 00 gives 40. Two
        // letters alone could begin a plain text, so one of the listed sizes must follow.
        const std::uint32_t infoSize =
            head[14] | (head[15] << 8) | (head[16] << 16) | (std::uint32_t(head[17]) << 24);
        if (infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 ||
            infoSize == 64 || infoSize == 108 || infoSize == 124)
            return FOUR_CC("BMPf");
    }
    return 0;
}

// Walks the top-level atoms: an 'ftyp' names the brand ('qt  ' for a
// QuickTime movie, anything else an MPEG-4 file); without one, a movie or
// media data atom among well-formed atoms makes it a QuickTime movie.
OSType MovieType(int fd, std::uint64_t length) {
    TopLevelAtoms atoms(
        [fd](std::uint64_t at, std::uint8_t* out, std::size_t n) { return ReadAt(fd, at, out, n); },
        length);
    bool sawMovieAtom = false;
    TopLevelAtom atom;
    // At most 16 atoms are looked at, which bounds the work for a file made of many small ones.
    for (int count = 0; count < 16 && atoms.Next(atom); ++count) {
        const std::uint32_t type = atom.header.type;
        if (type == FOUR_CC("ftyp")) {
            std::uint8_t brand[4];
            if (atom.payloadSize() < 4 || !ReadAt(fd, atom.payloadOffset(), brand, 4)) return 0;
            return Big32(brand) == FOUR_CC("qt  ") ? FOUR_CC("MooV") : FOUR_CC("mpg4");
        }
        switch (type) {
            case FOUR_CC("moov"):
                // The movie reader opens no movie atom that is cut off.
                sawMovieAtom |= !atom.cutOff;
                break;
            case FOUR_CC("mdat"):
                // Counts even when cut off, unlike 'moov'.
                sawMovieAtom = true;
                break;
            case FOUR_CC("wide"):
            case FOUR_CC("free"):
            case FOUR_CC("skip"):
            case FOUR_CC("pnot"):
            case FOUR_CC("junk"):
                break;
            default:
                // One unlisted atom rejects the file, even after a 'moov' or 'mdat'.
                return 0;
        }
    }
    return atoms.ok() && sawMovieAtom ? FOUR_CC("MooV") : 0;
}

}  // namespace

OSType RecognizeFileType(const std::string& path) {
    const OSType unknown = FOUR_CC("????");
    const RegularFile file = OpenRegularFile(path.c_str());
    if (!file) return unknown;
    const UniqueFd& fd = file.fd;
    const auto length = static_cast<std::uint64_t>(file.info.st_size);
    std::uint8_t head[kHeadSize];
    const std::size_t headSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, kHeadSize));
    if (!ReadAt(fd.get(), 0, head, headSize)) return unknown;
    if (OSType image = ImageType(head, headSize)) return image;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (OSType registered = RecognizeRegisteredContent(name, head, headSize)) return registered;
    if (OSType movie = MovieType(fd.get(), length)) return movie;
    return unknown;
}
