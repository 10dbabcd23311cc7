// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_support.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

// Gives the screen test its view of what Qt really shows: captures of the primary screen, and the
// global points at which to aim a click on menu titles, menu bar parts and open menu items. The
// lookups match by text or object name and return (-1, -1) when nothing fits, so callers must
// check for that before using the point.
bool SaveScreenshot(const std::string& path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    return screen->grabWindow(0).save(QString::fromStdString(path), "PNG");
}

QImage GrabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint MenuTitleCentre(QWidget* view, const std::string& title) {
    if (!view) return {-1, -1};
    auto* bar = view->findChild<QMenuBar*>();
    if (!bar) return {-1, -1};
    for (QAction* action : bar->actions()) {
        // text() returns a copy, so stripping the mnemonic mark leaves the action itself
        // unchanged; "&File" matches "File".
        if (action->text().remove('&') == QString::fromStdString(title))
            return bar->mapToGlobal(bar->actionGeometry(action).center());
    }
    return {-1, -1};
}

QPoint MenuBarPartCentre(QWidget* view, const std::string& name) {
    if (!view) return {-1, -1};
    auto* bar = view->findChild<QMenuBar*>();
    if (!bar) return {-1, -1};
    const QString wanted = QString::fromStdString(name);
    // The system menu is an action of the bar; the boxes are widgets in it.
    for (QAction* action : bar->actions())
        if (action->menu() && action->menu()->objectName() == wanted)
            return bar->mapToGlobal(bar->actionGeometry(action).center());
    // Hidden widgets of the same name are passed over, so the point returned belongs to one that
    // is showing.
    for (QWidget* part : bar->findChildren<QWidget*>(wanted))
        if (part->isVisible()) return part->mapToGlobal(part->rect().center());
    return {-1, -1};
}

QPoint OpenMenuItemCentre(const std::string& item) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return {-1, -1};
    for (QAction* action : menu->actions()) {
        // The shortcut after the tab is cut off as well, so "E&xit\tAlt+F4" is found as "Exit".
        if (action->text().remove('&').section('\t', 0, 0) == QString::fromStdString(item))
            return menu->mapToGlobal(menu->actionGeometry(action).center());
    }
    return {-1, -1};
}
