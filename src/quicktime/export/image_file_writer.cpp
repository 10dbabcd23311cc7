// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/image_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/full_io.h"
#include "quicktime/export/export_files.h"

namespace {

// More than this many written files waiting for their flush hold up the
// writing: each holds a descriptor.
constexpr std::size_t kUnflushedAtMost = 4 * ImageFileWriter::kFlushLag;

}  // namespace

ImageFileWriter::ImageFileWriter(ExportFiles* files) : files_(files) {
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
    if (files_) flusher_ = std::thread([this] { RunFlushes(); });
}

ImageFileWriter::~ImageFileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    room_.notify_all();
    flush_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    if (flusher_.joinable()) flusher_.join();
}

OSErr ImageFileWriter::Write(UniqueFd fd, std::vector<std::uint8_t> bytes) {
    return Queue({std::move(fd), {}, std::move(bytes)});
}

OSErr ImageFileWriter::Write(std::filesystem::path finalPath, std::vector<std::uint8_t> bytes) {
    if (!files_) return paramErr;
    return Queue({UniqueFd(), std::move(finalPath), std::move(bytes)});
}

OSErr ImageFileWriter::Queue(File file) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return error_ != noErr || queue_.size() < kQueued; });
    if (error_ != noErr) return error_;
    queue_.push_back(std::move(file));
    lock.unlock();
    queued_.notify_one();
    return noErr;
}

OSErr ImageFileWriter::WriteOne(File& file, std::filesystem::path& temp) {
    if (!file.fd) {
        if (OSErr err = files_->Create(file.finalPath, temp, file.fd); err != noErr) return err;
    }
    const IoResult written = WriteFully(file.fd.get(), file.bytes.data(), file.bytes.size());
    if (!written.Complete(file.bytes.size())) return ExportWriteError(written.error);
    // Only a start: the flush of the file, later, waits.
    (void)::sync_file_range(file.fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    // A file of ours stays open for its flush.
    if (!temp.empty()) return noErr;
    if (const int closeError = file.fd.close(); closeError != 0)
        return ExportWriteError(closeError);
    return noErr;
}

void ImageFileWriter::Fail(OSErr err) {
    if (err == noErr || error_ != noErr) return;
    error_ = err;
    queue_.clear();
    unflushed_.clear();
    room_.notify_all();
}

void ImageFileWriter::RunFlushes() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        flush_.wait(lock, [&] {
            return stopping_ || unflushed_.size() >= kFlushLag ||
                   (draining_ && !unflushed_.empty());
        });
        if (stopping_) return;
        std::vector<Written> batch;
        while (!unflushed_.empty()) {
            batch.push_back(std::move(unflushed_.front()));
            unflushed_.pop_front();
        }
        flushing_ = true;
        lock.unlock();
        room_.notify_all();
        // The batch's data first, then each file's fsync: the first commits
        // the journal for all of them, and the others find it committed.
        for (Written& file : batch)
            (void)::sync_file_range(
                file.fd.get(), 0, 0,
                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        OSErr err = noErr;
        for (Written& file : batch) {
            if (err == noErr && ::fsync(file.fd.get()) != 0) err = ExportWriteError(errno);
            if (const int closeError = file.fd.close(); err == noErr && closeError != 0)
                err = ExportWriteError(closeError);
            if (err == noErr) files_->MarkFlushed(file.temp);
        }
        lock.lock();
        flushing_ = false;
        Fail(err);
        room_.notify_all();
    }
}

OSErr ImageFileWriter::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    draining_ = true;
    flush_.notify_one();
    room_.wait(lock, [&] {
        return error_ != noErr ||
               (queue_.empty() && busy_ == 0 && unflushed_.empty() && !flushing_);
    });
    return error_;
}

void ImageFileWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        File file = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        room_.notify_all();
        std::filesystem::path temp;
        const OSErr err = WriteOne(file, temp);
        lock.lock();
        Fail(err);
        if (err == noErr && !temp.empty()) {
            room_.wait(lock, [&] {
                return stopping_ || error_ != noErr || unflushed_.size() < kUnflushedAtMost;
            });
            if (!stopping_ && error_ == noErr) unflushed_.push_back({std::move(file.fd), temp});
            // The flush thread starts on a whole batch, or on the last
            // files once Finish waits.
            if (unflushed_.size() >= kFlushLag || draining_) flush_.notify_one();
        }
        // Busy until its file waits for the flush: Finish sees it either way.
        --busy_;
        if (busy_ == 0) room_.notify_all();
    }
}
