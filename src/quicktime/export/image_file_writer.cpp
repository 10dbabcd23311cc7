// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/image_file_writer.h"

#include <fcntl.h>

#include "base/full_io.h"
#include "quicktime/export/export_files.h"

ImageFileWriter::ImageFileWriter(ExportFiles* files) : files_(files) {
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
}

ImageFileWriter::~ImageFileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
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
    changed_.wait(lock, [&] { return error_ != noErr || queue_.size() < kQueued; });
    if (error_ != noErr) return error_;
    queue_.push_back(std::move(file));
    lock.unlock();
    changed_.notify_all();
    return noErr;
}

OSErr ImageFileWriter::WriteOne(File& file) {
    if (!file.fd) {
        std::filesystem::path temp;
        if (OSErr err = files_->Create(file.finalPath, temp, file.fd); err != noErr) return err;
    }
    const IoResult written = WriteFully(file.fd.get(), file.bytes.data(), file.bytes.size());
    if (!written.Complete(file.bytes.size())) return ExportWriteError(written.error);
    // Only a start: the flush before the files are placed waits.
    (void)::sync_file_range(file.fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (const int closeError = file.fd.close(); closeError != 0)
        return ExportWriteError(closeError);
    return noErr;
}

OSErr ImageFileWriter::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return error_ != noErr || (queue_.empty() && busy_ == 0); });
    return error_;
}

void ImageFileWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        File file = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        changed_.notify_all();
        const OSErr err = WriteOne(file);
        lock.lock();
        --busy_;
        if (err != noErr && error_ == noErr) {
            error_ = err;
            queue_.clear();
        }
        changed_.notify_all();
    }
}
