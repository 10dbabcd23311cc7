#include "win/qt/save_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "win/qt/qt_text.h"

namespace {

// Asks about an existing file itself, so that the reply can tell whether the
// person agreed to replace one; Qt's own question would not say.
class SaveFileDialog : public QFileDialog {
  public:
    SaveFileDialog(QWidget* parent, const QString& caption, const QString& start)
        : QFileDialog(parent, caption, start) {
        setObjectName("saveFileDialog");
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
    }

    bool replacing() const { return replacing_; }

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QFileInfo chosen(files.front());
            if (chosen.exists() && !chosen.isDir()) {
                if (!ConfirmReplace(this, LayerPath(chosen.absoluteFilePath()))) return;
                replacing_ = true;
            }
        }
        QFileDialog::accept();
    }

  private:
    bool replacing_ = false;
};

}  // namespace

bool ConfirmReplace(QWidget* parent, const std::string& path) {
    const QFileInfo file(QtPath(path));
    QMessageBox box(
        QMessageBox::Warning, QObject::tr("Confirm Save As"),
        QObject::tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
        QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName("confirmReplaceBox");
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

SaveFileReply RunSaveFileDialog(QWidget* parent, const SaveFileQuestion& question) {
    const QFileInfo proposed(QtPath(question.proposedName));
    const bool hasFolder = question.proposedName.find('/') != std::string::npos;
    SaveFileDialog dialog(parent, QtText(question.prompt),
                          hasFolder ? proposed.absolutePath() : QString());
    if (!proposed.fileName().isEmpty()) dialog.selectFile(proposed.fileName());
    SaveFileReply reply;
    if (dialog.exec() != QDialog::Accepted) return reply;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return reply;
    reply.chosen = true;
    reply.path = LayerPath(QFileInfo(files.front()).absoluteFilePath());
    // Between the question and now the file may have appeared or gone; the
    // reply speaks of the file as it is.
    reply.replacing = dialog.replacing() && QFileInfo::exists(files.front());
    return reply;
}
