// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/screen_services.h"

#include <QApplication>
#include <QScreen>

QRect AvailableScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, windows get a 1024 by 768 area.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void SoundBeep() { QApplication::beep(); }
