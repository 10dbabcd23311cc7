// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the sound output leaves the process's signals as they were: SDL
// would otherwise turn SIGINT and SIGTERM into events nobody reads, and the
// program could no longer be ended by them.

#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "quicktime/sound/sound_output.h"
#include "support/scratch_folder.h"

TEST(SoundOutputSignals, OpeningTheDeviceTakesNoSignal) {
    ScratchFolder folder;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "played.raw").c_str(), 1);
    for (int signal : {SIGINT, SIGTERM}) ::signal(signal, SIG_DFL);
    SoundOutputFormat format;
    ASSERT_TRUE(OpenSoundOutput(format));
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << strsignal(signal);
    }
    CloseSoundOutputDevice();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}
