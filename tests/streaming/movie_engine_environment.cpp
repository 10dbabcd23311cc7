// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The movie engine runs for the whole of each test executable of this
// folder: the tests open, hint and serve movies with it.

#include <gtest/gtest.h>

#include "quicktime/lifecycle/lifecycle.h"

namespace {

class MovieEngine : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_EQ(InitializeQTML(0), noErr);
        ASSERT_EQ(EnterMovies(), noErr);
    }
    void TearDown() override {
        ExitMovies();
        TerminateQTML();
    }
};

[[maybe_unused]] testing::Environment* const kEngine =
    testing::AddGlobalTestEnvironment(new MovieEngine);

}  // namespace
