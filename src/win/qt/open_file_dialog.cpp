#include "win/qt/open_file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QImage>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <utility>

#include "win/qt/file_preview_pane.h"
#include "win/qt/file_type_filter.h"
#include "win/qt/qt_text.h"

namespace {

// Hides the entries the caller's filter refuses; the source is the dialog's
// own file-system model.
class CallerFilterModel : public QSortFilterProxyModel {
  public:
    CallerFilterModel(std::function<bool(const std::string&)> hideEntry, QObject* parent)
        : QSortFilterProxyModel(parent), hideEntry_(std::move(hideEntry)) {}

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parentIndex) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QModelIndex index = files->index(row, 0, parentIndex);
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

FilePreviewSource PreviewSourceOf(const OpenFileQuestion& question) {
    if (!question.preview) return {};
    return [draw = question.preview](const std::string& path, QSize box) {
        QImage thumbnail;
        if (!draw(path, thumbnail, box.width(), box.height())) return QImage();
        return thumbnail;
    };
}

}  // namespace

OpenFileReply RunOpenFileDialog(QWidget* parent, const OpenFileQuestion& question,
                                const std::string& folder) {
    QFileDialog dialog(parent,
                       question.title.empty() ? QObject::tr("Open") : QtText(question.title),
                       QtPath(folder));
    dialog.setObjectName("openFileDialog");
    // Qt's own dialog: the preview pane and the caller's filter need it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (question.hideEntry)
        dialog.setProxyModel(new CallerFilterModel(question.hideEntry, &dialog));
    dialog.setNameFilters(QtNameFilters(question.fileTypes));

    auto* preview = new FilePreviewPane(PreviewSourceOf(question), &dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    }
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &FilePreviewPane::ShowFile);

    OpenFileReply reply;
    if (dialog.exec() != QDialog::Accepted) return reply;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return reply;
    reply.chosen = true;
    reply.path = LayerPath(chosen.front());
    return reply;
}
