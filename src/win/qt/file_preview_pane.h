// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QImage>
#include <QSize>

#include <functional>
#include <string>

#include "win/prompter.h"

class QLabel;

// Describes the file at `path` for the preview, its picture fitting `box`;
// false when it knows nothing of that file.
using FilePreviewSource =
    std::function<bool(const std::string& path, QSize box, FilePreview& preview)>;

// A thumbnail of an image file read with QImageReader, scaled to fit the box
// while keeping its proportions; a null image for anything else. Refuses
// pictures whose size Qt's allocation limit would not read.
QImage ImageFilePreview(const std::string& path, QSize box);

// The lines under the picture: "320 × 240 pixels", and for a timed file
// "0:12 · 15 fps", then the caller's own details. Empty when nothing is known.
QStringList PreviewLines(const FilePreview& preview);

// The preview column of the open-file dialog: a thumbnail of the file the
// dialog names (from the caller's source first, else from the image
// reader), its size in pixels and, for movies and clips, its duration and
// frame rate below it.
class FilePreviewPane : public QFrame {
    Q_OBJECT
  public:
    explicit FilePreviewPane(FilePreviewSource source, QWidget* parent = nullptr);

    static QSize ThumbnailSize() { return {160, 120}; }

    // Shows the file at `path`; a folder, a missing file or an empty path
    // clears the pane.
    void ShowFile(const QString& path);

    // Whether the pane shows a thumbnail now, and the file it shows.
    bool HasThumbnail() const;
    const QString& shownFile() const { return shown_; }

  private:
    FilePreviewSource source_;
    QString shown_;
    QLabel* picture_;
    QLabel* facts_;
};
