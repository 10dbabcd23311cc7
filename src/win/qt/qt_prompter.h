// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/prompter.h"

class QtDisplay;
class QWidget;

// The Prompter on a real screen: Qt dialogs for every question the
// platform asks, each modal over the Qt window of the question's owner (or
// of the active window). While a dialog is up, the layer's queue keeps
// being served, so the program's other windows go on painting and their
// timers run, as they do under the platform's own modal dialogs.
class QtPrompter : public Prompter {
  public:
    explicit QtPrompter(const QtDisplay& display);

    int AskMessageBox(const MessageBoxQuestion& question) override;
    OpenFileReply AskOpenFile(const OpenFileQuestion& question) override;
    SaveFileReply AskSaveFile(const SaveFileQuestion& question) override;
    ExportReply AskExport(const ExportQuestion& question) override;
    ExporterSettingsReply AskExporterSettings(const ExporterSettingsQuestion& question) override;

  private:
    QWidget* ActiveView() const;

    const QtDisplay& display_;
};
