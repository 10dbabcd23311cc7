// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/unique_fd.h"

// A movie is written into a temporary file beside its target, flushed to
// the disk, then put in place in one step. Without `replace` the step
// cannot overwrite a file, even one that appeared at the target while the
// movie was written (renameat2 with RENAME_NOREPLACE, or link then unlink
// where the file system does not offer it); with `replace` it is a rename,
// so the target is always either the old movie or the whole new one.
class TemporaryMovie {
  public:
    TemporaryMovie() = default;
    ~TemporaryMovie();  // removes the file unless it was placed
    TemporaryMovie(const TemporaryMovie&) = delete;
    TemporaryMovie& operator=(const TemporaryMovie&) = delete;

    // Creates a new empty file in `folder` ("" for the current folder);
    // false with the folder and the reason in `problem`.
    [[nodiscard]] bool Create(const std::string& folder, std::string& problem);
    const std::string& path() const { return path_; }
    // The file, open for reading and writing while it is ours.
    int fd() const { return fd_.get(); }

    // Moves the flushed file to `target`; false with `problem` set when it
    // exists (without `replace`) or cannot be placed. The folder's entry is
    // flushed too, so the movie survives a power cut once this returns.
    [[nodiscard]] bool Place(const std::string& target, bool replace, std::string& problem);

  private:
    std::string path_;
    std::string folder_;
    UniqueFd fd_;
};

// The reason for an errno, with "permission denied" for EACCES and EPERM.
std::string FileErrorWords(int error);
