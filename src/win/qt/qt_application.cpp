// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/qt_application.h"

#include <QApplication>

#include <cstdlib>

void QtApplicationDeleter::operator()(QApplication* app) const { delete app; }

QtApplicationHandle MakeQtApplication(int& argc, char** argv) {
    const bool chosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    const bool server = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!chosen && !server) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QtApplicationHandle app(new QApplication(argc, argv));
    // The program ends when its own message loop ends, never because Qt
    // saw its last window close.
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

bool QtApplicationIsOffscreen() { return QGuiApplication::platformName() == "offscreen"; }
