#include "win/qt/file_preview_pane.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <utility>

#include "win/qt/qt_text.h"

QImage ImageFilePreview(const std::string& path, QSize box) {
    QImageReader reader(QtPath(path));
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty() || box.isEmpty()) return {};
    // Readers that cannot scale while decoding hold the whole picture first.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limitBytes > 0 && qint64(natural.width()) * natural.height() * 4 > limitBytes) return {};
    if (natural.width() > box.width() || natural.height() > box.height())
        reader.setScaledSize(natural.scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1}));
    return reader.read();
}

FilePreviewPane::FilePreviewPane(FilePreviewSource source, QWidget* parent)
    : QFrame(parent),
      source_(std::move(source)),
      picture_(new QLabel(this)),
      caption_(new QLabel(this)) {
    setObjectName("filePreviewPane");
    setFrameShape(QFrame::StyledPanel);
    picture_->setObjectName("previewPicture");
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFixedSize(ThumbnailSize());
    caption_->setObjectName("previewCaption");
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption_->setWordWrap(true);
    caption_->setFixedWidth(ThumbnailSize().width());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Preview"), this));
    layout->addWidget(picture_);
    layout->addWidget(caption_);
    layout->addStretch(1);
}

void FilePreviewPane::ShowFile(const QString& path) {
    picture_->clear();
    caption_->clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return;
    caption_->setText(info.fileName());
    QImage thumbnail;
    if (source_) thumbnail = source_(LayerPath(path), ThumbnailSize());
    if (thumbnail.isNull()) thumbnail = ImageFilePreview(LayerPath(path), ThumbnailSize());
    if (thumbnail.isNull()) return;
    if (thumbnail.width() > ThumbnailSize().width() ||
        thumbnail.height() > ThumbnailSize().height())
        thumbnail =
            thumbnail.scaled(ThumbnailSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture_->setPixmap(QPixmap::fromImage(thumbnail));
}

bool FilePreviewPane::HasThumbnail() const { return !picture_->pixmap().isNull(); }
