#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A one-line progress bar on a terminal, redrawn in place. Shows nothing
// when the stream is not a terminal, so logs and pipes stay clean.
class ProgressBar {
  public:
    ProgressBar(std::FILE* stream, std::string label, std::uint32_t total);
    ~ProgressBar();

    void Update(std::uint32_t done);
    // Ends the line (once); further updates show nothing.
    void Finish();

  private:
    std::FILE* stream_;
    std::string label_;
    std::uint32_t total_;
    bool active_;
    int shownPermille_ = -1;
};
