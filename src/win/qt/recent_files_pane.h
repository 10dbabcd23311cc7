// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QFileDialog;
class QListWidget;

// The open dialog's list of the files this program used recently, under the
// sidebar's places. A click shows the file in the dialog (its folder, its
// name in the name box); a double click or Enter opens it. The first ten of
// `files` that still exist are offered; with none the pane is not added.
class RecentFilesPane : public QWidget {
  public:
    RecentFilesPane(QFileDialog& dialog, const std::vector<std::string>& files);

    // Adds the pane below the dialog's sidebar.
    static void AddTo(QFileDialog& dialog, const std::vector<std::string>& files);

  private:
    void Show(const QString& path, bool open);

    QFileDialog& dialog_;
    QListWidget* list_;
};
