// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/dialog_memory.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The largest size taken back from the file: a hand-edited or damaged entry
// must not make a dialog larger than any screen.
constexpr int kLargestSide = 16384;

// "openFileDialog" and "size" give "openFileDialog/size", which the INI format keeps as the entry
// `size` in the section [openFileDialog].
QString Key(const QString& dialog, const char* name) {
    return dialog + QLatin1Char('/') + QLatin1String(name);
}

}  // namespace

QString DialogMemoryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kazmo-clip-converter/dialogs.conf");
}

QSize RememberedDialogSize(const QString& dialog) {
    const QSettings settings(DialogMemoryPath(), QSettings::IniFormat);
    const QSize size = settings.value(Key(dialog, "size")).toSize();
    // A missing entry converts to an invalid QSize, so it is caught by the same test as a bad one.
    if (!size.isValid() || size.width() > kLargestSide || size.height() > kLargestSide) return {};
    return size;
}

void RememberDialogSize(const QString& dialog, QSize size) {
    if (!size.isValid()) return;
    QSettings settings(DialogMemoryPath(), QSettings::IniFormat);
    settings.setValue(Key(dialog, "size"), size);
}

QString RememberedFolder(const QString& dialog) {
    const QSettings settings(DialogMemoryPath(), QSettings::IniFormat);
    const QString folder = settings.value(Key(dialog, "folder")).toString();
    // The folder may have been deleted or unmounted since it was stored.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return folder;
}

void RememberFolder(const QString& dialog, const QString& folder) {
    if (folder.isEmpty()) return;
    QSettings settings(DialogMemoryPath(), QSettings::IniFormat);
    settings.setValue(Key(dialog, "folder"), folder);
}
