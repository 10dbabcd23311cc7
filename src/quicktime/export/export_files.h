// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/unique_fd.h"
#include "quicktime/base/service_status.h"

// The files an export writes, kept safe until the export is complete: each
// is written under a temporary name in its destination's folder and renamed
// over its final name only by Commit, after every byte was flushed to the
// disk. The temporary names carry the process id (TemporaryPathFor), and
// the first Create in a folder removes those of processes that died. Whatever was not committed is
// removed when the object goes, so a cancelled or failed export leaves an earlier file at the
// destination as it was. A file that an open movie still reads keeps its data: the rename gives the
// name to a new file and never writes into the old one.
class ExportFiles {
  public:
    // `replace`: an existing file at a final name may be replaced (else
    // Commit answers -48 and nothing is renamed).
    explicit ExportFiles(bool replace) : replace_(replace) {}
    ~ExportFiles();
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    // Creates an empty temporary file for `finalPath` in its folder; `temp`
    // receives its name. Threads may create files at once. -120 when the folder does not exist,
    // -44/-61 when it cannot be written.
    [[nodiscard]] OSErr Create(const std::filesystem::path& finalPath, std::filesystem::path& temp);
    // The same, with the new file left open for writing in `fd`.
    [[nodiscard]] OSErr Create(const std::filesystem::path& finalPath, std::filesystem::path& temp,
                               UniqueFd& fd);
    // Says that the temporary file `temp` was flushed to the disk (fsync)
    // after its last write: Commit does not flush it again. Threads may say
    // so at once.
    void MarkFlushed(const std::filesystem::path& temp);
    // A file to remove once the export is committed (the rest of an
    // earlier, longer image sequence that would otherwise read as part of
    // the new one). Removed only when replacing is allowed.
    void RemoveOnCommit(const std::filesystem::path& path) { stale_.push_back(path); }
    // Flushes every temporary file not yet flushed (many at once by
    // flushing their file system) and renames each over its final name.
    // Refused before anything is renamed when one cannot be flushed or,
    // without `replace`, when a final name exists.
    [[nodiscard]] OSErr Commit();

  private:
    struct Entry {
        std::filesystem::path finalPath;
        std::filesystem::path temp;
    };
    bool replace_;
    bool committed_ = false;
    std::mutex mutex_;  // over what Create and MarkFlushed change
    std::vector<Entry> entries_;
    std::unordered_set<std::string> flushed_;  // temporary files' paths
    std::vector<std::filesystem::path> stale_;
    bool swept_ = false;
    std::filesystem::path sweptFolder_;  // where dead exports' files were last removed
};

// The status for an errno value of a failed write, with a full disk as -34.
[[nodiscard]] OSErr ExportWriteError(int error);
