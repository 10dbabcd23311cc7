// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/screen_application.h"

#include <QApplication>
#include <QSettings>

#include <cstdlib>

#include "support/scratch_folder.h"
#include "support/screen_test_main.h"

ScreenApplication::ScreenApplication(bool privateDesktop) : privateDesktop_(privateDesktop) {}

ScreenApplication::~ScreenApplication() = default;

void ScreenApplication::SetUp() {
    if (privateDesktop_) {
        desktop_ = std::make_unique<ScratchFolder>();
        setenv("XDG_CONFIG_HOME", (*desktop_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (*desktop_ / "data").c_str(), 1);
    }
    application_ = std::make_unique<QApplication>(ScreenTestArgc(), ScreenTestArgv());
    // Qt finds its own settings folder once per run: here, in the scratch
    // folder, before a test moves XDG_CONFIG_HOME elsewhere.
    if (privateDesktop_) {
        QSettings pin(QSettings::UserScope, QStringLiteral("QtProject"));
    }
}

void ScreenApplication::TearDown() {
    application_.reset();
    desktop_.reset();
}
