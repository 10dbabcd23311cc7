// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/clip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/full_io.h"
#include "base/regular_file.h"

// Reads a clip file through one descriptor: OpenClip opens it, decodes and checks the header, then
// counts the whole frames that fit the file's length. Reads end in ReadAt, which takes an explicit
// offset and leaves position_ alone; Read adds the moving position on top. ReadClipHeader reads
// from the current position, so it has to come straight after Open, and ReadClipFrame then goes
// record by record. A false result comes with its reason in problem.
void ClipStream::Close() { fd_ = UniqueFd(); }

bool ClipStream::Open(const std::string& path, std::string& problem) {
    // Closing and resetting come before anything can fail, so a refused path leaves the stream
    // closed with length 0, not still on the previous file.
    Close();
    path_ = path;
    std::replace(path_.begin(), path_.end(), '\\', '/');
    position_ = 0;
    length_ = 0;
    // Only a regular file, found out without blocking: a named pipe would
    // otherwise wait for a writer forever.
    RegularFile file = OpenRegularFile(path_.c_str());
    if (!file) {
        problem = file.error != 0
                      ? "Cannot read " + path_ + ": " + file.Reason() + "."
                      : "Cannot read " + path_ + ": it " + file.Reason() + ", not a regular file.";
        return false;
    }
    fd_ = std::move(file.fd);
    // The length is taken once; if the file shrinks later, ReadAt reports the short read.
    length_ = static_cast<std::uint64_t>(file.info.st_size);
    // Frames are read once, front to back.
    ::posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool ClipStream::ReadAt(std::uint64_t offset, void* data, std::size_t count,
                        std::string& problem) const {
    const IoResult got = ReadFullyAt(fd_.get(), offset, data, count);
    if (got.Complete(count)) return true;
    // If a read of 100 bytes from byte 512 gets 40, the message names byte 552 as the end.
    problem = path_ + (got.error != 0 ? " cannot be read at byte " : " ends at byte ") +
              std::to_string(offset + got.count) +
              (got.error != 0 ? std::string(": ") + std::strerror(got.error) : std::string()) +
              ", inside a read of " + std::to_string(count) + " bytes from byte " +
              std::to_string(offset) + ".";
    return false;
}

bool ClipStream::Read(void* data, std::size_t count, std::string& problem) {
    // A failed read leaves the position where it was.
    if (!ReadAt(position_, data, count, problem)) return false;
    position_ += count;
    return true;
}

bool ReadClipHeader(ClipStream& stream, ClipHeader& header, std::string& problem) {
    if (stream.length() < kClipHeaderSize) {
        problem = stream.path() + " is not a clip: it holds " + std::to_string(stream.length()) +
                  " bytes, fewer than the " + std::to_string(kClipHeaderSize) +
                  " of a clip's header.";
        return false;
    }
    std::uint8_t bytes[kClipHeaderSize];
    if (!stream.Read(bytes, sizeof bytes, problem)) return false;
    header = DecodeClipHeader(bytes);
    // The header has been overwritten by now even if it is refused, so its values count only when
    // this returns true.
    std::string why = ClipHeaderProblem(header);
    if (!why.empty()) {
        problem = stream.path() + " is not a usable clip: " + why;
        return false;
    }
    return true;
}

bool ReadClipFrame(ClipStream& stream, const ClipHeader& header, std::uint8_t* frameData,
                   std::string& problem) {
    const std::uint64_t pixels = ClipPixelBytes(header);
    if (!stream.Read(frameData, static_cast<std::size_t>(pixels), problem)) return false;
    // The subtraction is unsigned, so a record must be no smaller than its pixels: a record of
    // 1024 bytes with 1000 of pixels skips 24.
    stream.Skip(ClipRecordSize(header) - pixels);
    return true;
}

bool OpenClip(const std::string& path, OpenedClip& clip, std::string& problem) {
    if (!clip.stream.Open(path, problem)) return false;
    if (!ReadClipHeader(clip.stream, clip.header, problem)) return false;
    clip.framesInFile = WholeClipFrames(clip.header, clip.stream.length());
    return true;
}
