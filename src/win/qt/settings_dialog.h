// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/prompter.h"

class QWidget;

// An exporter's settings dialog, one row per setting: a choice from a list,
// a whole number within its range, or an on/off switch. Modal over `parent`;
// the person's values after OK, nothing confirmed after Cancel.
ExporterSettingsReply RunExporterSettingsDialog(QWidget* parent,
                                                const ExporterSettingsQuestion& question);
