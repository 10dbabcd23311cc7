// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "quicktime/base/movie_status.h"

// Where a sample's bytes live. Samples hold shared references to their
// source, so a source lives as long as any movie, track, media, edit state
// or scrap movie still refers to it: an open file stays open, a spool file
// stays on disk (unlinked) until the last sample that refers to it goes.
//
// Reads are positional and do not move any shared cursor, so one source may
// serve several movies at once.
class DataSource {
  public:
    virtual ~DataSource() = default;

    // Reads exactly `size` bytes at `offset` into `out`. Reading past the end
    // answers -39 (eofErr); an I/O failure -36 (ioErr).
    [[nodiscard]] virtual OSErr Read(std::uint64_t offset, void* out, std::size_t size) const = 0;

    // The number of bytes the source holds now.
    virtual std::uint64_t Size() const = 0;

    // The file behind the source, when there is one (files and spool files):
    // used to tell whether two sources are the same file.
    virtual bool SameFileAs(const DataSource& other) const;
    virtual bool IdentifyFile(dev_t& device, ino_t& inode) const;
};

using DataSourceRef = std::shared_ptr<DataSource>;

// A file read in place through its own descriptor, opened read-only or
// read-write. Writes are used only by the movie-file operations (update in
// place appends media data and a movie atom to the file behind the movie).
class FileDataSource final : public DataSource {
  public:
    // Opens `path` when it names a regular file, without blocking on a named
    // pipe or a device; -43 when it does not exist, -61 when permission is
    // denied, -36 (ioErr) for anything else, a path that is not a regular
    // file included. `refusal` (may be null) receives why it was not opened.
    [[nodiscard]] static OSErr Open(const std::filesystem::path& path, bool writable,
                                    std::shared_ptr<FileDataSource>& out,
                                    std::string* refusal = nullptr);
    ~FileDataSource() override;

    [[nodiscard]] OSErr Read(std::uint64_t offset, void* out, std::size_t size) const override;
    std::uint64_t Size() const override;
    bool IdentifyFile(dev_t& device, ino_t& inode) const override;

    bool writable() const { return writable_; }
    const std::filesystem::path& path() const { return path_; }
    // Writes all of `size` bytes at `offset` (-34 when the disk is full, -61
    // when opened read-only).
    [[nodiscard]] OSErr Write(std::uint64_t offset, const void* data, std::size_t size);
    // Flushes written bytes to the disk.
    [[nodiscard]] OSErr Sync();
    // Starts writing `length` bytes at `offset` back to the disk without
    // waiting, so that a later Sync finds less to do.
    void StartWriteBack(std::uint64_t offset, std::uint64_t length);
    // Cuts the file (or extends it with zeros) to `length` bytes (-36 when
    // that fails, -61 when opened read-only).
    [[nodiscard]] OSErr Truncate(std::uint64_t length);
    // Allocates disk space for `length` bytes at `offset`, so that writing
    // there later cannot find the disk full (-34 when it is full now).
    [[nodiscard]] OSErr Reserve(std::uint64_t offset, std::uint64_t length);

  private:
    FileDataSource(UniqueFd fd, bool writable, std::filesystem::path path);
    UniqueFd fd_;
    bool writable_;
    std::filesystem::path path_;
};

// Bytes held in memory (sample data made by the program, tests).
class MemoryDataSource final : public DataSource {
  public:
    explicit MemoryDataSource(std::vector<std::uint8_t> bytes);
    [[nodiscard]] OSErr Read(std::uint64_t offset, void* out, std::size_t size) const override;
    std::uint64_t Size() const override { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// An unlinked temporary file that grows as an importer appends sample bytes
// to it. It has no name on disk (O_TMPFILE in the system's temporary
// folder, or mkstemp followed by unlink), so it disappears when the last
// reference goes, and a movie built from it does not depend on the files it
// was imported from.
//
// How the image importer appends frames:
//     std::shared_ptr<SpoolDataSource> spool;
//     OSErr err = SpoolDataSource::Create(spool);          // once per import
//     std::uint64_t offset;
//     err = spool->Append(frameBytes, frameSize, &offset);  // per frame
//     err = AddMediaSampleReference(media, spool, offset, frameSize,
//                                   duration, descriptionIndex, 0, nullptr);
// and, after the last frame, InsertMediaIntoTrack (see movies.h).
class SpoolDataSource final : public DataSource {
  public:
    [[nodiscard]] static OSErr Create(std::shared_ptr<SpoolDataSource>& out);
    // In a given folder instead of the system's temporary folder (tests).
    [[nodiscard]] static OSErr CreateIn(const std::filesystem::path& folder,
                                        std::shared_ptr<SpoolDataSource>& out);
    ~SpoolDataSource() override;

    [[nodiscard]] OSErr Read(std::uint64_t offset, void* out, std::size_t size) const override;
    std::uint64_t Size() const override { return size_; }
    bool IdentifyFile(dev_t& device, ino_t& inode) const override;

    // Appends `size` bytes at the end; `offset` (may be null) receives where
    // they start. A failed append (full disk: -34) leaves the size unchanged.
    [[nodiscard]] OSErr Append(const void* data, std::size_t size, std::uint64_t* offset);

  private:
    explicit SpoolDataSource(UniqueFd fd);
    UniqueFd fd_;
    std::uint64_t size_ = 0;
};
