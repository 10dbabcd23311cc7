// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

// What the dialogs keep between runs of the program: each dialog's size and
// the folder the person last chose in it. Kept in the program's settings
// file under the desktop's configuration folder
// ($XDG_CONFIG_HOME/kazmo-clip-converter/dialogs.conf), read and written at
// each use, so two running copies see each other's last choice.

// The settings file's path.
QString DialogMemoryPath();

// The size `dialog` ("openFileDialog") had when it was last closed; an
// invalid size when none is known.
QSize RememberedDialogSize(const QString& dialog);
void RememberDialogSize(const QString& dialog, QSize size);

// The folder last chosen in `dialog`, when it still exists; empty otherwise.
QString RememberedFolder(const QString& dialog);
void RememberFolder(const QString& dialog, const QString& folder);
