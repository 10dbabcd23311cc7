// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// What the display asks of the screen itself. Kept apart from the layer's
// headers: QGuiApplication's X11 declarations name a type `Display`, as the
// layer's display seam is named, and the two cannot meet in one file.

// The screen's area that windows may use (without panels and docks).
QRect AvailableScreenArea();

// The desktop's alert sound.
void SoundBeep();
