// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "base/unique_fd.h"
#include "quicktime/base/service_status.h"

class ExportFiles;

// Writes files' bytes on threads of its own, so that the exporter decodes
// and codes the next pictures meanwhile; given the export's files, it also
// creates each file there, off the exporter's thread. Each file's
// write-back to the disk is started as soon as it is written. The files it
// creates are then flushed to the disk by a thread of their own, kFlushLag
// at a time (their data waited for first, so that one journal commit covers
// the whole batch), and marked flushed in the export's files: the flush
// before the files are placed (ExportFiles::Commit) is left with nothing to
// wait for, and never waits for other programs' data. At most
// kQueued files wait; Write blocks while that many do. The first error
// stops the writing: Write and Finish answer it from then on.
class ImageFileWriter {
  public:
    static constexpr std::size_t kQueued = 32;
    static constexpr int kThreads = 2;
    static constexpr std::size_t kFlushLag = 128;

    // `files`: where Write with a final path creates its files (null: only
    // open files are written).
    explicit ImageFileWriter(ExportFiles* files = nullptr);
    // Stops after the file being written; those still queued are not
    // written (their temporary files go with the export).
    ~ImageFileWriter();
    ImageFileWriter(const ImageFileWriter&) = delete;
    ImageFileWriter& operator=(const ImageFileWriter&) = delete;

    // Queues `bytes` for the open file `fd`, which is closed once written.
    [[nodiscard]] OSErr Write(UniqueFd fd, std::vector<std::uint8_t> bytes);
    // Queues `bytes` for a new temporary file of the export for `finalPath`
    // (ExportFiles::Create), made by the thread that writes it. -50
    // without the export's files.
    [[nodiscard]] OSErr Write(std::filesystem::path finalPath, std::vector<std::uint8_t> bytes);
    // Waits until every file queued is written and closed, and every file
    // it created is flushed.
    [[nodiscard]] OSErr Finish();

  private:
    struct File {
        UniqueFd fd;  // or, when closed, a file to create for finalPath
        std::filesystem::path finalPath;
        std::vector<std::uint8_t> bytes;
    };
    // A file written, open until it is flushed.
    struct Written {
        UniqueFd fd;
        std::filesystem::path temp;
    };
    [[nodiscard]] OSErr Queue(File file);
    [[nodiscard]] OSErr WriteOne(File& file, std::filesystem::path& temp);
    void Run();
    void RunFlushes();
    void Fail(OSErr err);  // with mutex_ held
    ExportFiles* files_;
    std::mutex mutex_;
    std::condition_variable queued_;  // files to write, or stopping
    std::condition_variable room_;    // room in the queues, or work done
    std::condition_variable flush_;   // files to flush, or stopping
    std::deque<File> queue_;
    std::deque<Written> unflushed_;
    int busy_ = 0;
    bool flushing_ = false;  // the flush thread holds a file
    bool draining_ = false;  // Finish waits: flush every file, lag or not
    bool stopping_ = false;
    OSErr error_ = noErr;
    std::vector<std::thread> threads_;
    std::thread flusher_;
};
