// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/qt_prompter.h"

#include <QTimer>

#include "win/desktop.h"
#include "win/qt/export_dialog.h"
#include "win/qt/message_box_dialog.h"
#include "win/qt/open_file_dialog.h"
#include "win/qt/qt_display.h"
#include "win/qt/save_file_dialog.h"
#include "win/qt/settings_dialog.h"
#include "win/window_api.h"

namespace {

// Serves the layer's queue while a Qt dialog runs its own loop: what the
// platform's modal loops do for the thread's other windows. Input to those
// windows is held back by Qt while the dialog is modal.
class QueueServer {
  public:
    QueueServer() {
        timer_.setInterval(15);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (!QueueIsEmpty()) (void)PumpMessages();
        });
        timer_.start();
    }

  private:
    QTimer timer_;
};

}  // namespace

QtPrompter::QtPrompter(const QtDisplay& display) : display_(display) {}

QWidget* QtPrompter::ActiveView() const { return display_.ViewOf(GetActiveWindow()); }

int QtPrompter::AskMessageBox(const MessageBoxQuestion& question) {
    QWidget* owner = question.owner ? display_.ViewOf(question.owner) : nullptr;
    QueueServer serving;
    return RunMessageBox(owner, question);
}

OpenFileReply QtPrompter::AskOpenFile(const OpenFileQuestion& question) {
    QueueServer serving;
    // The dialog starts where the person last chose a file, in this run or
    // an earlier one.
    return RunOpenFileDialog(ActiveView(), question);
}

SaveFileReply QtPrompter::AskSaveFile(const SaveFileQuestion& question) {
    QueueServer serving;
    return RunSaveFileDialog(ActiveView(), question);
}

ExportReply QtPrompter::AskExport(const ExportQuestion& question) {
    QueueServer serving;
    return RunExportDialog(ActiveView(), question);
}

ExporterSettingsReply QtPrompter::AskExporterSettings(const ExporterSettingsQuestion& question) {
    QueueServer serving;
    return RunExporterSettingsDialog(ActiveView(), question);
}
