// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "clip_commands.h"  // kExitRefused

// Why a clip the run's stop kept from being begun was not converted.
inline constexpr const char* kNotStartedReason = "not converted: the run was stopped first.";

// How a run of several conversions ends. A stop request (Ctrl+C) matters
// only for the clips it kept from being converted: a stop that comes after
// the last movie was placed changes neither the status nor the last line.
class RunStatus {
  public:
    void Converted() { ++converted_; }
    // Passed over by --skip-existing: done, as far as the status goes.
    void Skipped() { ++skipped_; }
    void Failed(int) { ++failed_; }
    // The stop came before `notStarted` clips were begun.
    void Stopped(std::size_t notStarted) { notStarted_ = notStarted; }

    int ExitCode() const { return failed_ > 0 || notStarted_ > 0 ? kExitRefused : 0; }
    // What to say last when clips were left out, empty otherwise.
    std::string StoppedLine() const {
        if (notStarted_ == 0) return {};
        return "stopped: " + std::to_string(notStarted_) + " clip" + (notStarted_ == 1 ? "" : "s") +
               " not converted (" + std::to_string(converted_) + " converted).";
    }

  private:
    std::size_t converted_ = 0;
    std::size_t failed_ = 0;
    std::size_t skipped_ = 0;
    std::size_t notStarted_ = 0;
};
