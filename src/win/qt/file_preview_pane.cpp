// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/file_preview_pane.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "win/qt/qt_text.h"

namespace {

// "0:07", "12:30", "1:02:03": what a player's time display reads.
QString DurationText(double seconds) {
    // Rounded before it is split, so that 59.6 seconds becomes 60 and reads "1:00", not "0:60".
    // PreviewLines passes in only finite values that are not negative.
    const long long whole = std::llround(seconds);
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const QString rest = QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest);
    return QStringLiteral("%1:%2").arg(minutes).arg(rest);
}

// 15 -> "15", 29.97 -> "29.97", 12.5 -> "12.5".
QString RateText(double rate) {
    // The fixed two decimals guarantee a point, at which the stripping of zeros stops: 30 becomes
    // "30.00", then "30.", then "30". Without them the zero of "30" itself would go.
    QString text = QString::number(rate, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

}  // namespace

QImage ImageFilePreview(const std::string& path, QSize box) {
    QImageReader reader(QtPath(path));
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    // A file whose reader cannot tell the size beforehand gets no preview, as the checks below
    // depend on it.
    if (!natural.isValid() || natural.isEmpty() || box.isEmpty()) return {};
    // Readers that cannot scale while decoding hold the whole picture first.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // Reckons four bytes a pixel, in 64 bits so that large sides do not overflow an int. Under a
    // limit of 128 MB, 8000 by 6000 pixels need 192,000,000 bytes and are refused. A limit of 0
    // means none.
    if (limitBytes > 0 && qint64(natural.width()) * natural.height() * 4 > limitBytes) return {};
    // Only shrinks; a small picture keeps its size. A very flat one would lose a side to rounding:
    // 4000 by 10 in a box of 160 by 120 gives 160 by 0, which is raised to 160 by 1.
    if (natural.width() > box.width() || natural.height() > box.height())
        reader.setScaledSize(natural.scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1}));
    return reader.read();
}

QStringList PreviewLines(const FilePreview& preview) {
    QStringList lines;
    if (preview.width > 0 && preview.height > 0)
        lines << QObject::tr("%1 × %2 pixels").arg(preview.width).arg(preview.height);
    QStringList timing;
    // A duration of 0 is shown as "0:00", and only a negative one counts as unknown; a frame rate
    // must be above 0.
    if (preview.durationSeconds >= 0 && std::isfinite(preview.durationSeconds))
        timing << DurationText(preview.durationSeconds);
    if (preview.frameRate > 0 && std::isfinite(preview.frameRate))
        timing << QObject::tr("%1 fps").arg(RateText(preview.frameRate));
    if (!timing.isEmpty()) lines << timing.join(QStringLiteral(" · "));
    if (!preview.details.empty()) lines << QtText(preview.details);
    return lines;
}

FilePreviewPane::FilePreviewPane(FilePreviewSource source, QWidget* parent)
    : QFrame(parent),
      source_(std::move(source)),
      picture_(new QLabel(this)),
      facts_(new QLabel(this)) {
    setObjectName("filePreviewPane");
    setFrameShape(QFrame::StyledPanel);
    picture_->setObjectName("previewPicture");
    picture_->setAlignment(Qt::AlignCenter);
    // The fixed picture size and text width keep the column from changing its shape from file to
    // file; long details wrap instead.
    picture_->setFixedSize(ThumbnailSize());
    facts_->setObjectName("previewFacts");
    facts_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    facts_->setWordWrap(true);
    facts_->setFixedWidth(ThumbnailSize().width());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Preview"), this));
    layout->addWidget(picture_);
    layout->addWidget(facts_);
    layout->addStretch(1);
}

void FilePreviewPane::ShowFile(const QString& path) {
    const QFileInfo info(path);
    // Whatever is not an existing file becomes an empty string, so the early return below skips
    // only a file already shown, and every other case goes on to clear the pane.
    const QString file = !path.isEmpty() && info.isFile() ? info.absoluteFilePath() : QString();
    if (file == shown_ && !file.isEmpty()) return;
    // Set before anything is read, so shownFile() names the file even when no thumbnail comes of
    // it.
    shown_ = file;
    picture_->clear();
    facts_->clear();
    if (file.isEmpty()) return;
    FilePreview preview;
    const std::string layerPath = LayerPath(file);
    // An empty source must not be called, and one that returns false may have filled in part of
    // `preview`, which is therefore reset.
    if (!source_ || !source_(layerPath, ThumbnailSize(), preview)) preview = {};
    // Also reached when the source knew the file but had no picture; its other facts are kept.
    if (preview.picture.isNull()) {
        preview.picture = ImageFilePreview(layerPath, ThumbnailSize());
        if (!preview.picture.isNull() && preview.width <= 0) {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            QSize natural = reader.size();
            // The reader reports the size as stored. This bit is set in each transformation that
            // includes a quarter turn, so a picture stored as 4000 by 3000 and shown upright is
            // listed as 3000 by 4000.
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                natural.transpose();
            preview.width = natural.width();
            preview.height = natural.height();
        }
    }
    QImage& thumbnail = preview.picture;
    // The source's picture may exceed the box, and the image reader scales before it turns: a
    // picture scaled to 160 by 120 and then turned arrives as 120 by 160, and becomes 90 by 120
    // here.
    if (thumbnail.width() > ThumbnailSize().width() ||
        thumbnail.height() > ThumbnailSize().height())
        thumbnail =
            thumbnail.scaled(ThumbnailSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!thumbnail.isNull()) picture_->setPixmap(QPixmap::fromImage(thumbnail));
    facts_->setText(PreviewLines(preview).join(QLatin1Char('\n')));
}

bool FilePreviewPane::HasThumbnail() const { return !picture_->pixmap().isNull(); }
