// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the sound output leaves the process's signals as they were: SDL
// would otherwise turn SIGINT and SIGTERM into events nobody reads, and the
// program could no longer be ended by them.

#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "quicktime/sound/sound_output.h"
#include "support/scoped_environment.h"
#include "support/scratch_folder.h"

TEST(SoundOutputSignals, OpeningTheDeviceTakesNoSignal) {
    ScratchFolder folder;
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "disk");
    environment.Set("SDL_DISKAUDIOFILE", (folder / "played.raw").string());
    for (int signal : {SIGINT, SIGTERM}) ::signal(signal, SIG_DFL);
    SoundOutputFormat format;
    ASSERT_TRUE(OpenSoundOutput(format));
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << strsignal(signal);
    }
    CloseSoundOutputDevice();
}
