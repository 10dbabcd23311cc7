// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/streamed_output.h"

#include <algorithm>
#include <cstring>

namespace {

// Carries bytes from the caller through one of a few fixed buffers and a queue to a writer thread,
// which hands each buffer back to a free list for refilling. One mutex and one condition variable
// serve the caller and both threads; current_, filled_ and at_ belong to the calling thread alone.
// The first error stays in error_ and stops further file writes. Finish waits for the writes, not
// for a flush to the disk.
constexpr std::size_t kBuffers = 4;
// How many written bytes the flusher lets gather before it flushes them:
// enough for the disk to take them in one go, little enough that the
// final flush is short and the written pages do not pile up in memory.
constexpr std::uint64_t kFlushEvery = 32u << 20;

}  // namespace

StreamedOutput::StreamedOutput(FileDataSource& file, std::uint64_t at)
    : file_(file), at_(at), written_(at), flushed_(at) {
    for (std::size_t i = 0; i < kBuffers; ++i) {
        buffers_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBuffer));
        // Buffer 0 is current_ from the start, so only 1 to 3 begin as free.
        if (i > 0) free_.push_back(i);
    }
    // Started last, since both threads use the buffers and positions at once.
    writer_ = std::thread([this] { Write(); });
    flusher_ = std::thread([this] { Flush(); });
}

StreamedOutput::~StreamedOutput() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // Nothing more is wanted: the writer drops what is still queued.
        if (error_ == noErr) error_ = userCanceledErr;
    }
    changed_.notify_all();
    writer_.join();
    flusher_.join();
}

void StreamedOutput::Write() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
        // Closing alone does not end the loop: queued jobs are taken off first, without being
        // written.
        if (jobs_.empty()) return;
        const Job job = jobs_.front();
        jobs_.pop_front();
        // After a failure, later jobs skip the file but still give their buffers back.
        OSErr err = error_;
        writing_ = true;
        // The buffer is now neither current nor free, so the writer reads it without the lock
        // while the caller fills another.
        lock.unlock();
        if (err == noErr) err = file_.Write(job.at, buffers_[job.buffer].get(), job.size);
        if (err == noErr) file_.StartWriteBack(job.at, job.size);
        lock.lock();
        writing_ = false;
        if (err == noErr) written_ = job.at + job.size;
        if (error_ == noErr) error_ = err;
        free_.push_back(job.buffer);
        changed_.notify_all();
    }
}

void StreamedOutput::Flush() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] {
            return closing_ || error_ != noErr || written_ - flushed_ >= kFlushEvery;
        });
        if (closing_ || error_ != noErr) return;
        // Taken before the sync: bytes written while it runs may miss it, so they count towards
        // the next flush.
        const std::uint64_t upTo = written_;
        lock.unlock();
        const OSErr err = file_.Sync();
        lock.lock();
        flushed_ = upTo;
        if (error_ == noErr) error_ = err;
        changed_.notify_all();
    }
}

OSErr StreamedOutput::Ship() {
    std::unique_lock lock(mutex_);
    if (filled_ > 0 && error_ == noErr) {
        jobs_.push_back(Job{current_, at_, filled_});
        at_ += filled_;
        filled_ = 0;
        changed_.notify_all();
        // Holds the caller back when the disk is slower: with every other buffer queued or being
        // written, it waits for one to return.
        changed_.wait(lock, [this] { return !free_.empty() || error_ != noErr; });
        if (!free_.empty()) {
            current_ = free_.back();
            free_.pop_back();
        }
    }
    return error_;
}

OSErr StreamedOutput::Room(std::size_t size, std::uint8_t*& room) {
    room = nullptr;
    if (size > kBuffer) return paramErr;
    // The room must be contiguous, so a buffer may leave partly filled: with 1.5 MiB in it, a
    // request for 1 MiB ships those 1.5 MiB first.
    if (filled_ + size > kBuffer) {
        if (OSErr err = Ship(); err != noErr) return err;
    }
    room = buffers_[current_].get() + filled_;
    return noErr;
}

OSErr StreamedOutput::Put(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        if (filled_ == kBuffer) {
            if (OSErr err = Ship(); err != noErr) return err;
        }
        const std::size_t take = std::min(size, kBuffer - filled_);
        std::memcpy(buffers_[current_].get() + filled_, data, take);
        filled_ += take;
        data += take;
        size -= take;
    }
    return noErr;
}

OSErr StreamedOutput::Finish() {
    if (OSErr err = Ship(); err != noErr) return err;
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, as the writer takes a job off before writing it.
    changed_.wait(lock, [this] { return (jobs_.empty() && !writing_) || error_ != noErr; });
    return error_;
}
