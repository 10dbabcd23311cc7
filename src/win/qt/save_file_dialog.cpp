// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/save_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QShowEvent>
#include <QTimer>

#include "win/qt/dialog_memory.h"
#include "win/qt/file_dialog_furnishing.h"
#include "win/qt/file_dialog_places.h"
#include "win/qt/file_type_filter.h"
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

    // The name the dialog starts with; its base (without the extension) is
    // selected for typing over, and a name typed without an extension gets
    // this one's.
    void ProposeName(const QString& name) {
        proposed_ = name;
        if (name.isEmpty()) return;
        selectFile(name);
        setDefaultSuffix(QFileInfo(name).suffix());
    }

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

  protected:
    void showEvent(QShowEvent* event) override {
        QFileDialog::showEvent(event);
        // After Qt has put the name in the box and given it the focus.
        QTimer::singleShot(0, this, [this] { SelectBaseName(); });
    }

  private:
    void SelectBaseName() {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit || proposed_.isEmpty() || edit->text() != proposed_) return;
        const QFileInfo name(proposed_);
        const qsizetype base = name.suffix().isEmpty() || name.completeBaseName().isEmpty()
                                   ? proposed_.size()
                                   : name.completeBaseName().size();
        edit->setFocus(Qt::OtherFocusReason);
        edit->setSelection(0, int(base));
    }

    QString proposed_;
    bool replacing_ = false;
};

QStringList QtNameFilters(const std::vector<std::string>& filters) {
    QStringList list;
    for (const std::string& filter : filters) list << QtText(filter);
    return list;
}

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
    const QString memory = QStringLiteral("saveFileDialog");
    const QFileInfo proposed(QtPath(question.proposedName));
    const bool hasFolder = question.proposedName.find('/') != std::string::npos;
    SaveFileDialog dialog(parent, QtText(question.prompt),
                          hasFolder ? proposed.absolutePath() : RememberedFolder(memory));
    dialog.setNameFilters(QtNameFilters(SaveNameFilters(question.proposedName)));
    FurnishFileDialog(dialog, RecentFilesOfThisProgram(kRecentFilesLooked));
    dialog.ProposeName(proposed.fileName());
    SaveFileReply reply;
    if (dialog.exec() != QDialog::Accepted) return reply;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return reply;
    const QFileInfo chosen(files.front());
    reply.chosen = true;
    reply.path = LayerPath(chosen.absoluteFilePath());
    // Between the question and now the file may have appeared or gone; the
    // reply speaks of the file as it is.
    reply.replacing = dialog.replacing() && QFileInfo::exists(files.front());
    RememberFolder(memory, chosen.absolutePath());
    return reply;
}
