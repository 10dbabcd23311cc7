#pragma once

#include <QFrame>
#include <QImage>
#include <QSize>

#include <functional>
#include <string>

class QLabel;

// Draws a thumbnail of a file into a box of the given size; a null image
// when it has none for that file.
using FilePreviewSource = std::function<QImage(const std::string& path, QSize box)>;

// A thumbnail of an image file read with QImageReader, scaled to fit the box
// while keeping its proportions; a null image for anything else. Refuses
// pictures whose size Qt's allocation limit would not read.
QImage ImageFilePreview(const std::string& path, QSize box);

// The preview pane beside an open-file dialog's list: a thumbnail of the
// file under the cursor, from the caller's source first, else from the image
// reader, and the file's name below it.
class FilePreviewPane : public QFrame {
    Q_OBJECT
  public:
    explicit FilePreviewPane(FilePreviewSource source, QWidget* parent = nullptr);

    static QSize ThumbnailSize() { return {160, 120}; }

    // Shows the thumbnail of the file at `path`; a folder or an empty path
    // clears the pane.
    void ShowFile(const QString& path);

    // Whether the pane shows a thumbnail now.
    bool HasThumbnail() const;

  private:
    FilePreviewSource source_;
    QLabel* picture_;
    QLabel* caption_;
};
