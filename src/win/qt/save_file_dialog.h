// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "win/prompter.h"

class QWidget;

// The save-file dialog: a prompt and a proposed name (which may carry the
// folder it starts in). Shows the dialog modally over `parent`. Choosing an existing file asks
// whether to replace it; No goes back to the dialog.
SaveFileReply RunSaveFileDialog(QWidget* parent, const SaveFileQuestion& question);

// The replace question of the save and export dialogs: true when the person
// agreed to replace the existing file at `path`.
bool ConfirmReplace(QWidget* parent, const std::string& path);
