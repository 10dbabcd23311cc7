// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_bar.h"

#include <unistd.h>

#include "run_events.h"

ProgressBar::ProgressBar(std::FILE* stream, std::string label, std::uint32_t frames,
                         std::uint32_t steps)
    : stream_(stream),
      label_(std::move(label)),
      frames_(frames),
      total_(steps == 0 ? frames : steps),
      active_(total_ > 0 && isatty(fileno(stream)) && !JsonEventsOn()),
      reported_(total_ > 0 && JsonEventsOn()) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(std::uint32_t done) {
    if (done > total_) done = total_;
    if (reported_) {
        // A line each whole percent: enough for a scheduler's display.
        const int percent = static_cast<int>(std::uint64_t{done} * 100 / total_);
        if (percent != reportedPercent_) {
            reportedPercent_ = percent;
            ReportProgress(label_, done, total_, frames_);
        }
    }
    if (!active_) return;
    int permille = static_cast<int>(std::uint64_t{done} * 1000 / total_);
    // Redraw only when the figure shown changes: a terminal write per frame
    // would cost more than the frame.
    if (permille == shownPermille_) return;
    shownPermille_ = permille;
    constexpr int kWidth = 30;
    int filled = permille * kWidth / 1000;
    std::fprintf(stream_, "\r%s [%.*s%*s] %3d%%", label_.c_str(), filled,
                 "##############################", kWidth - filled, "", permille / 10);
    if (frames_ > 0)
        std::fprintf(stream_, " frame %u of %u",
                     static_cast<std::uint32_t>(std::uint64_t{done} * frames_ / total_), frames_);
    std::fflush(stream_);
}

void ProgressBar::Finish() {
    reported_ = false;
    if (!active_) return;
    active_ = false;
    std::fputc('\n', stream_);
    std::fflush(stream_);
}
