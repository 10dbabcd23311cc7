// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "support/run_process.h"

// A small disk of its own (a 64 KiB tmpfs), for a disk that fills part way
// through; none where the system does not let this process mount one.
class SmallDisk {
  public:
    explicit SmallDisk(const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directory(at_);
        mounted_ = RunProcess("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", at_.string()})
                       .exitCode == 0;
    }
    ~SmallDisk() {
        if (mounted_) (void)RunProcess("umount", {at_.string()});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
};
