// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "win/prompter.h"

class QWidget;

// The export dialog: where the exported file goes (typed, or chosen with
// Browse), in which format, and that format's settings behind an Options
// button enabled only for a format that has some. Changing the format puts
// its extension on the destination's name. An existing destination is
// replaced only after the person confirmed it. Modal over `parent`.
ExportReply RunExportDialog(QWidget* parent, const ExportQuestion& question);

// `path` with the extension of its file name replaced by `extension`
// (".mp4"), or the extension added when the name has none; unchanged for an
// empty extension. A leading dot of a file name is no extension, except
// that a name which is one of `extensionsAlone` (".mov", as proposed for a
// movie with no name of its own) is an extension alone and is replaced whole.
std::string WithExtension(const std::string& path, const std::string& extension,
                          const std::vector<std::string>& extensionsAlone = {});
