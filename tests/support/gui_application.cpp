// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gui_application.h"

#include <QGuiApplication>
#include <cstdlib>

// Creates the one QGuiApplication on first need; its arguments are static because Qt refers to
// them for as long as the application lives.
void EnsureGuiApplication() {
    if (QGuiApplication::instance()) return;
    // The final 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "kazmo-test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}
