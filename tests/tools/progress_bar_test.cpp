// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kvdconvert's progress bar on a terminal (a pseudo-terminal here): it
// counts the clip's frames, whatever units its updates come in.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "progress_bar.h"

namespace {

struct Terminal {
    Terminal() {
        EXPECT_EQ(openpty(&controller, &device, nullptr, nullptr, nullptr), 0);
        stream = fdopen(device, "w");
        fcntl(controller, F_SETFL, O_NONBLOCK);
    }
    ~Terminal() {
        if (stream) std::fclose(stream);
        close(controller);
    }
    // What has been written to the terminal so far.
    std::string Shown() {
        std::fflush(stream);
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(controller, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        return text;
    }
    int controller = -1, device = -1;
    std::FILE* stream = nullptr;
};

struct BarCase {
    const char* name;
    std::uint32_t frames, steps, done;
    const char* shows;
};

class ProgressBarOnATerminal : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBarOnATerminal, CountsFrames) {
    Terminal terminal;
    ProgressBar bar(terminal.stream, "Writing movie", GetParam().frames, GetParam().steps);
    bar.Update(GetParam().done);
    const std::string shown = terminal.Shown();
    EXPECT_NE(shown.find(GetParam().shows), std::string::npos) << shown;
    EXPECT_EQ(shown.find("65536"), std::string::npos) << shown;
}

const BarCase kBars[] = {
    {"FramesCountedOneByOne", 9000, 0, 3058, "frame 3058 of 9000"},
    {"EngineFractionsShownAsFrames", 9000, 0x10000, 0x8000, "frame 4500 of 9000"},
    {"TheWholeIsTheLastFrame", 9000, 0x10000, 0x10000, "100% frame 9000 of 9000"},
    {"AnUpdateBeyondTheWholeStopsThere", 30, 0x10000, 0x20000, "frame 30 of 30"},
};

INSTANTIATE_TEST_SUITE_P(Updates, ProgressBarOnATerminal, ::testing::ValuesIn(kBars),
                         [](const auto& info) { return info.param.name; });

}  // namespace
