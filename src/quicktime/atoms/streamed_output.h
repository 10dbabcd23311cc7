// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "quicktime/movie/data_source.h"

// Sequential writing of a new file, such as a flattened movie, at disk speed:
// the caller fills one buffer while a writer thread copies the ones before
// it into the file and starts their write-back to the disk, and a flusher
// thread flushes what was written every few dozen MiB, so the disk works
// while the caller does, the written pages never pile up in memory, and the
// final Sync finds little left to do. The buffers hold a few MiB in all.
//
// The threads only write and flush: the caller's own work (reading samples,
// progress) stays on the caller's thread. A failure (a full disk: -34) is
// answered by the next call after it.
class StreamedOutput {
  public:
    static constexpr std::size_t kBuffer = 2u << 20;

    StreamedOutput(FileDataSource& file, std::uint64_t at);
    // Waits for the thread; what was not finished may or may not be written.
    ~StreamedOutput();
    StreamedOutput(const StreamedOutput&) = delete;
    StreamedOutput& operator=(const StreamedOutput&) = delete;

    // Room for the next `size` bytes (at most kBuffer), to be filled and then
    // committed with Commit(size).
    [[nodiscard]] OSErr Room(std::size_t size, std::uint8_t*& room);
    void Commit(std::size_t size) { filled_ += size; }
    // Copies `size` bytes in, of any size.
    [[nodiscard]] OSErr Put(const std::uint8_t* data, std::size_t size);
    [[nodiscard]] OSErr Put(const std::vector<std::uint8_t>& b) { return Put(b.data(), b.size()); }
    // Writes what is buffered and waits for every write; the first failure.
    [[nodiscard]] OSErr Finish();

  private:
    struct Job {
        std::size_t buffer;
        std::uint64_t at;
        std::size_t size;
    };
    [[nodiscard]] OSErr Ship();
    void Write();
    void Flush();

    FileDataSource& file_;
    std::uint64_t at_;       // where the buffer being filled goes
    std::uint64_t written_;  // the file holds the bytes before this
    std::uint64_t flushed_;  // ... and has them on the disk up to this
    std::vector<std::unique_ptr<std::uint8_t[]>> buffers_;
    std::size_t current_ = 0;  // the buffer being filled
    std::size_t filled_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;  // buffers for the writer, in file order
    std::vector<std::size_t> free_;
    bool writing_ = false;  // the writer holds a job
    bool closing_ = false;
    OSErr error_ = noErr;
    std::thread writer_;
    std::thread flusher_;
};
