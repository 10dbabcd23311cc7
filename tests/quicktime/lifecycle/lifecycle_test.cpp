// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/lifecycle/lifecycle.h"

#include <gtest/gtest.h>

#include "quicktime/components/components.h"

namespace {

// Drives engine start and stop in the order the calls depend on: InitializeQTML, EnterMovies,
// ExitMovies, TerminateQTML. CodecLibrariesMissing stands in for the real library check, so the
// failure path can run where the libraries load. The installed check and the engine state outlive
// a test body, so the fixture resets both after each test.
OSErr CodecLibrariesMissing() { return qtmlDllLoadErr; }

class LifeCycle : public ::testing::Test {
  protected:
    void TearDown() override {
        SetEngineCheckForTesting(nullptr);
        ExitMovies();
        TerminateQTML();
    }
};

TEST_F(LifeCycle, TheCodecLibrariesHereAreUsable) { EXPECT_EQ(CheckCodecLibraries(), noErr); }

TEST_F(LifeCycle, StartsAndStopsInTheProgramsOrder) {
    ASSERT_EQ(InitializeQTML(0), noErr);
    EXPECT_TRUE(IsEngineInitialized());
    EXPECT_EQ(EnterMovies(), noErr);
    // The image importer the clip import opens is there once initialised.
    ComponentInstance importer = OpenDefaultComponent(MovieImportType, FOUR_CC("grip"));
    EXPECT_NE(importer, nullptr);
    EXPECT_EQ(CloseComponent(importer), noErr);
    ExitMovies();
    TerminateQTML();
    EXPECT_FALSE(IsEngineInitialized());
    EXPECT_EQ(EnterMovies(), qtmlUninitialized);
    EXPECT_EQ(InitializeQTML(0), noErr) << "again after terminating";
}

TEST_F(LifeCycle, FailsWhenTheCodecLibrariesCannotBeUsed) {
    SetEngineCheckForTesting(CodecLibrariesMissing);
    EXPECT_EQ(InitializeQTML(0), qtmlDllLoadErr);
    EXPECT_FALSE(IsEngineInitialized());
    EXPECT_NE(EnterMovies(), noErr) << "no movie toolbox without the engine";
    SetEngineCheckForTesting(nullptr);
    EXPECT_EQ(InitializeQTML(0), noErr);
}

TEST_F(LifeCycle, EnteringBeforeInitialisingFails) {
    // Terminating first makes the starting state explicit, so the result does not depend on what
    // ran earlier in the process.
    TerminateQTML();
    EXPECT_EQ(EnterMovies(), qtmlUninitialized);
}

}  // namespace
