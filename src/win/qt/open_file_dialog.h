// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "win/prompter.h"

class QWidget;

// The open-file dialog with a preview pane. Its list follows the question's
// type list and, when given, the caller's filter; the preview shows the
// caller's thumbnail of the file under the cursor, else the image reader's.
// Shows the dialog modally over `parent`, starting in `folder` (empty: the
// folder of the file last chosen in it, kept between runs; else the current
// folder).
OpenFileReply RunOpenFileDialog(QWidget* parent, const OpenFileQuestion& question,
                                const std::string& folder = {});
