// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>

class QApplication;
class ScratchFolder;

// A QApplication on the X display for the whole run of a screen test that
// drives Qt itself. With `privateDesktop`, the desktop's settings and lists
// (XDG_CONFIG_HOME, XDG_DATA_HOME) are in a scratch folder of the run, and
// Qt's own settings folder is fixed there before any test moves them.
// Register it with testing::AddGlobalTestEnvironment.
class ScreenApplication : public testing::Environment {
  public:
    explicit ScreenApplication(bool privateDesktop = false);
    ~ScreenApplication() override;
    void SetUp() override;
    void TearDown() override;

  private:
    bool privateDesktop_;
    std::unique_ptr<ScratchFolder> desktop_;
    std::unique_ptr<QApplication> application_;
};
