// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/open_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStringList>

#include <utility>

#include "win/qt/dialog_memory.h"
#include "win/qt/file_dialog_furnishing.h"
#include "win/qt/file_dialog_places.h"
#include "win/qt/file_preview_pane.h"
#include "win/qt/file_type_filter.h"
#include "win/qt/qt_text.h"
#include "win/qt/recent_files_pane.h"

namespace {

// Hides the entries the caller's filter refuses; the source is the dialog's
// own file-system model.
class CallerFilterModel : public QSortFilterProxyModel {
  public:
    CallerFilterModel(std::function<bool(const std::string&)> hideEntry, QObject* parent)
        : QSortFilterProxyModel(parent), hideEntry_(std::move(hideEntry)) {}

  protected:
    // `parentIndex` belongs to the source model, so the entry is looked up there and not in the
    // proxy. With a source of another class nothing is hidden.
    bool filterAcceptsRow(int row, const QModelIndex& parentIndex) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QModelIndex index = files->index(row, 0, parentIndex);
        // The caller's filter gets the path in the layer's form, not in Qt's.
        return !hideEntry_(LayerPath(files->filePath(index)));
    }

  private:
    std::function<bool(const std::string&)> hideEntry_;
};

QStringList QtNameFilters(const std::vector<std::uint32_t>& types) {
    QStringList filters;
    for (const std::string& filter : NameFiltersOfTypes(types)) filters << QtText(filter);
    return filters;
}

// The caller's description first, then its older picture-only hook.
FilePreviewSource PreviewSourceOf(const OpenFileQuestion& question) {
    // With neither hook the source is an empty function.
    if (!question.describe && !question.preview) return {};
    // The hooks are copied into the lambda, so it does not depend on `question` staying alive.
    return [describe = question.describe, draw = question.preview](
               const std::string& path, QSize box, FilePreview& preview) {
        if (describe && describe(path, box.width(), box.height(), preview)) return true;
        // Drops whatever a refusing `describe` may have filled in before the older hook draws.
        preview = {};
        return draw && draw(path, preview.picture, box.width(), box.height());
    };
}

// The file the name box names, relative to the folder shown; empty when it
// names none (nothing typed, several names, a folder).
QString NamedFile(QFileDialog& dialog, const QString& typed) {
    const QString text = typed.trimmed();
    // A leading quote is how the name box writes several names.
    if (text.isEmpty() || text.startsWith(QLatin1Char('"'))) return {};
    // A relative name is joined to the folder shown, while an absolute path stays as it is.
    const QString path =
        QDir(dialog.directory()).absoluteFilePath(QDir::fromNativeSeparators(text));
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

OpenFileReply RunOpenFileDialog(QWidget* parent, const OpenFileQuestion& question,
                                const std::string& folder) {
    const QString name = QStringLiteral("openFileDialog");
    // `name` is both the dialog's object name and the key its folder is remembered under.
    const QString start = folder.empty() ? RememberedFolder(name) : QtPath(folder);
    QFileDialog dialog(
        parent, question.title.empty() ? QObject::tr("Open") : QtText(question.title), start);
    dialog.setObjectName(name);
    // Qt's own dialog: the preview pane and the caller's filter need it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // QFileDialog takes a proxy model in its non-native form, so this follows the option above.
    // The dialog is the model's parent and deletes it.
    if (question.hideEntry)
        dialog.setProxyModel(new CallerFilterModel(question.hideEntry, &dialog));
    dialog.setNameFilters(QtNameFilters(question.fileTypes));
    // Read once and shared by the two calls below.
    const std::vector<std::string> recent = RecentFilesOfThisProgram(kRecentFilesLooked);
    FurnishFileDialog(dialog, recent);
    RecentFilesPane::AddTo(dialog, recent);

    auto* preview = new FilePreviewPane(PreviewSourceOf(question), &dialog);
    if (QSplitter* splitter = FileDialogSplitter(dialog)) {
        splitter->addWidget(preview);
        splitter->setCollapsible(splitter->indexOf(preview), false);
        // The widget just before the preview takes the extra width: with three in the splitter,
        // that is index 1.
        splitter->setStretchFactor(splitter->count() - 2, 1);
    }
    // The pane follows the file under the cursor and, once a name is typed,
    // the file the name box names.
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &FilePreviewPane::ShowFile);
    // This is the object name Qt gives its name box. If it is not found, the preview follows the
    // cursor alone.
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        QObject::connect(edit, &QLineEdit::textChanged, preview,
                         [&dialog, preview](const QString& text) {
                             preview->ShowFile(NamedFile(dialog, text));
                         });
    }

    OpenFileReply reply;
    // A cancelled dialog returns the reply as constructed and leaves the remembered folder
    // unchanged.
    if (dialog.exec() != QDialog::Accepted) return reply;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return reply;
    reply.chosen = true;
    reply.path = LayerPath(chosen.front());
    RememberFolder(name, QFileInfo(chosen.front()).absolutePath());
    return reply;
}
