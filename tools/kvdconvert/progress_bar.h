// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A one-line progress bar on a terminal, redrawn in place, counting the
// clip's frames ("frame 3058 of 9000"). Shows nothing when the stream is not
// a terminal, so logs and pipes stay clean; with JSON events on it reports
// progress events instead (run_events.h).
class ProgressBar {
  public:
    // Updates count `steps` to the whole (the movie engine's 16.16
    // fractions count 0x10000), or frames when `steps` is 0.
    ProgressBar(std::FILE* stream, std::string label, std::uint32_t frames,
                std::uint32_t steps = 0);
    ~ProgressBar();

    void Update(std::uint32_t done);
    // Ends the line (once); further updates show nothing.
    void Finish();

  private:
    std::FILE* stream_;
    std::string label_;
    std::uint32_t frames_;
    std::uint32_t total_;  // of the steps
    bool active_;
    bool reported_;
    int shownPermille_ = -1;
    int reportedPercent_ = -1;
};
