// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's application object, offscreen; apart from the window layer's
// headers, which name a Display of their own, as X11's headers do.
#include <QGuiApplication>

#include <cstdlib>

void StartOffscreenGui() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_export_commands";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}
