/*
 * Draws progress by rewriting one terminal line from a carriage return, and ends that line once,
 * at Finish or destruction.
 */
#include "progress_bar.h"

#include <unistd.h>

// Requiring a total above zero also protects the division in Update.
ProgressBar::ProgressBar(std::FILE* stream, std::string label, std::uint32_t total)
    : stream_(stream),
      label_(std::move(label)),
      total_(total),
      active_(total > 0 && isatty(fileno(stream))) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(std::uint32_t done) {
    if (!active_) return;
    // The product needs 64 bits: 5000000 frames times 1000 exceeds 32. At 450 permille, 13 of 30
    // marks are filled.
    int permille = static_cast<int>(std::uint64_t{done} * 1000 / total_);
    // Redraw only when the figure shown changes: a terminal write per frame
    // would cost more than the frame.
    if (permille == shownPermille_) return;
    shownPermille_ = permille;
    constexpr int kWidth = 30;
    int filled = permille * kWidth / 1000;
    std::fprintf(stream_, "\r%s [%.*s%*s] %3d%% %u/%u", label_.c_str(), filled,
                 "##############################", kWidth - filled, "", permille / 10, done,
                 total_);
    std::fflush(stream_);
}

void ProgressBar::Finish() {
    if (!active_) return;
    active_ = false;
    std::fputc('\n', stream_);
    std::fflush(stream_);
}
