// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "base/unique_fd.h"
#include "clip/clip_format.h"

// Reading a clip file: the header in one read, then each frame record in
// turn. Every failure comes back as words for the person in `problem`.

// An open clip file and the reader's place in it. Move-only; closes on
// destruction.
class ClipStream {
  public:
    ClipStream() = default;

    // Opens `path` for reading, its backslashes taken as forward slashes.
    // Refuses, without waiting, anything but a regular file (a named pipe,
    // a device, a folder), saying what it is.
    [[nodiscard]] bool Open(const std::string& path, std::string& problem);
    void Close();

    [[nodiscard]] bool isOpen() const { return static_cast<bool>(fd_); }
    const std::string& path() const { return path_; }
    std::uint64_t length() const { return length_; }
    std::uint64_t position() const { return position_; }

    // Reads exactly `count` bytes at the current position and moves past
    // them; false, with the offset in `problem`, when the file ends first.
    [[nodiscard]] bool Read(void* data, std::size_t count, std::string& problem);
    void Skip(std::uint64_t count) { position_ += count; }
    // Reads exactly `count` bytes at `offset`, leaving the position as it was.
    [[nodiscard]] bool ReadAt(std::uint64_t offset, void* data, std::size_t count,
                              std::string& problem) const;

  private:
    UniqueFd fd_;
    std::string path_;
    std::uint64_t length_ = 0;
    std::uint64_t position_ = 0;
};

// Reads the first 512 bytes and decodes them. Also refuses a header whose
// sizes cannot describe real frames, before anything is allocated from them.
[[nodiscard]] bool ReadClipHeader(ClipStream& stream, ClipHeader& header, std::string& problem);

// Reads the next record's pixels (ClipPixelBytes, the only bytes of a record
// that are used) into `frameData` and skips the rest of the record, so that
// the stream stands at the start of the next one. Memory for a frame is
// bounded by its pixels, whatever size the header gives the record.
[[nodiscard]] bool ReadClipFrame(ClipStream& stream, const ClipHeader& header,
                                 std::uint8_t* frameData, std::string& problem);

// A clip opened for conversion: its header checked and its whole frames
// counted. `framesInFile` is less than `header.frameCount` when the file was
// cut short; the frames it holds are still readable.
struct OpenedClip {
    ClipStream stream;
    ClipHeader header;
    std::uint32_t framesInFile = 0;
};

[[nodiscard]] bool OpenClip(const std::string& path, OpenedClip& clip, std::string& problem);
