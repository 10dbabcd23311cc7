// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "base/unique_fd.h"
#include "quicktime/base/service_status.h"

// Writes files' bytes on threads of its own, so that the exporter decodes
// and codes the next pictures meanwhile. Each file's write-back to the disk
// is started as soon as it is written, so the flush before the files are
// placed (ExportFiles::Commit) has little left to wait for. At most kQueued
// files wait; Write blocks while that many do. The first error stops the
// writing: Write and Finish answer it from then on.
class ImageFileWriter {
  public:
    static constexpr std::size_t kQueued = 16;
    static constexpr int kThreads = 2;

    ImageFileWriter();
    // Stops after the file being written; those still queued are not
    // written (their temporary files go with the export).
    ~ImageFileWriter();
    ImageFileWriter(const ImageFileWriter&) = delete;
    ImageFileWriter& operator=(const ImageFileWriter&) = delete;

    // Queues `bytes` for the open file `fd`, which is closed once written.
    [[nodiscard]] OSErr Write(UniqueFd fd, std::vector<std::uint8_t> bytes);
    // Waits until every file queued is written and closed.
    [[nodiscard]] OSErr Finish();

  private:
    struct File {
        UniqueFd fd;
        std::vector<std::uint8_t> bytes;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<File> queue_;
    int busy_ = 0;
    bool stopping_ = false;
    OSErr error_ = noErr;
    std::vector<std::thread> threads_;
};
