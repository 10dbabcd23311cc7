// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <string>

class QWidget;

// What the screen test needs of Qt itself, apart from the layer's headers
// (QGuiApplication's X11 declarations and the layer's display seam both
// name a type `Display`).

// The screen as the X server shows it, saved as a PNG file.
bool SaveScreenshot(const std::string& path);
// The same as an image (RGB32); a null image when there is no screen.
QImage GrabScreen();

// Where the menu bar of `view` shows the popup titled `title`, and where that
// popup, once open, shows the item `item`: centres in screen coordinates,
// or (-1, -1) when there is no such thing on screen.
QPoint MenuTitleCentre(QWidget* view, const std::string& title);
QPoint OpenMenuItemCentre(const std::string& item);
// Where the menu bar of `view` shows its widget named `name` (the boxes of
// a maximised MDI child, its system menu), or (-1, -1) when it shows none.
QPoint MenuBarPartCentre(QWidget* view, const std::string& name);
