// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/export_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

#include "win/qt/dialog_memory.h"
#include "win/qt/qt_text.h"
#include "win/qt/save_file_dialog.h"

namespace {

// Asks where and in which format to export, and returns the answer as an ExportReply.
// RunExportDialog runs the dialog modally; inside it, the combo box index doubles as the index
// into the question's formats. Picking a format rewrites the path's extension through
// WithExtension, and every change of the path text may widen the dialog. Browse and Confirm share
// a note of which path the person has already agreed to replace, so the same question is not put
// twice. The reply is filled only when Confirm accepts.
std::string Dotted(const std::string& extension) {
    return extension.empty() || extension.front() == '.' ? extension : "." + extension;
}

}  // namespace

// Swaps or appends the extension of the last path component: "/v/clip.avi" with "mp4" has its name
// at 3 and its dot at 7, giving "/v/clip.mp4". An empty extension returns the path untouched.
std::string WithExtension(const std::string& path, const std::string& extension,
                          const std::vector<std::string>& extensionsAlone) {
    if (extension.empty()) return path;
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(nameStart);
    const std::string dotted = Dotted(extension);
    // A name that is nothing but a known extension is replaced whole: "/v/.avi" becomes "/v/.mp4".
    // Without this the leading-dot rule below would make it "/v/.avi.mp4".
    for (const std::string& alone : extensionsAlone) {
        if (!alone.empty() && name == Dotted(alone)) return path.substr(0, nameStart) + dotted;
    }
    // The search covers the whole path, so the dot may lie in a folder: in "/my.dir/clip" it is at
    // 3, before the name at 8, and the extension is appended instead.
    std::string::size_type dot = path.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    return path.substr(0, dot) + dotted;
}

namespace {

// The widgets are children of the dialog, which deletes them; the raw pointers below only refer to
// them.
class ExportDialog : public QDialog {
  public:
    ExportDialog(QWidget* parent, const ExportQuestion& question)
        : QDialog(parent), question_(question) {
        // Also the key under which the size is remembered, so it must be set before
        // RememberedDialogSize is called; renaming it loses the stored size.
        setObjectName("exportDialog");
        setWindowTitle(tr("Export"));
        destination_ = new QLineEdit(QtPath(question.proposedPath), this);
        destination_->setObjectName("destination");
        auto* browse = new QPushButton(tr("&Browse..."), this);
        browse->setObjectName("browse");
        formats_ = new QComboBox(this);
        formats_->setObjectName("formats");
        formats_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Items must keep the order of question.formats, because their indices are used to look
        // formats up and are handed to showOptions and the reply.
        for (const ExportFormat& format : question.formats) formats_->addItem(QtText(format.name));
        options_ = new QPushButton(tr("&Options..."), this);
        options_->setObjectName("options");
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
        buttons->setObjectName("buttons");

        auto* destinationRow = new QHBoxLayout;
        destinationRow->addWidget(destination_, 1);
        destinationRow->addWidget(browse);
        auto* formatRow = new QHBoxLayout;
        formatRow->addWidget(formats_, 1);
        formatRow->addWidget(options_);
        auto* form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        auto* destinationLabel = new QLabel(tr("Save exported file &as:"), this);
        destinationLabel->setBuddy(destination_);
        auto* formatLabel = new QLabel(tr("&Export:"), this);
        formatLabel->setBuddy(formats_);
        form->addRow(destinationLabel, destinationRow);
        form->addRow(formatLabel, formatRow);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);

        connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
        connect(options_, &QPushButton::clicked, this, [this] {
            if (question_.showOptions) question_.showOptions(formats_->currentIndex());
        });
        connect(formats_, &QComboBox::currentIndexChanged, this,
                [this](int index) { FormatChanged(index); });
        connect(destination_, &QLineEdit::textChanged, this, [this] { FitDestination(); });
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        const int count = int(question.formats.size());
        // An out-of-range proposal goes to the nearest format: with three formats, 7 selects 2 and
        // -1 selects 0. The count check keeps std::clamp from getting an upper bound below its
        // lower one.
        if (count > 0) formats_->setCurrentIndex(std::clamp(question.proposedFormat, 0, count - 1));
        // Called directly because the first added item is already current: proposing format 0
        // changes nothing and sends no signal. With no formats the index is -1 and the options
        // button is disabled.
        FormatChanged(formats_->currentIndex());
        FitDestination();
        const QSize remembered = RememberedDialogSize(objectName());
        // expandedTo takes the larger value per side: a hint of 420x150 and a remembered 700x120
        // open at 700x150. An invalid QSize is -1 by -1 and so has no effect. FitDestination runs
        // first so that the hint includes the widened box.
        resize(sizeHint().expandedTo({480, 0}).expandedTo(remembered.isValid() ? remembered
                                                                               : QSize()));
        // finished follows both accepting and rejecting, so a cancelled dialog stores its size
        // too.
        connect(this, &QDialog::finished, this,
                [this] { RememberDialogSize(objectName(), size()); });
    }

    ExportReply reply() const { return reply_; }

  private:
    // The pointer leads into question_, which is not changed after construction. Null covers the
    // -1 of an empty combo box.
    const ExportFormat* Format(int index) const {
        if (index < 0 || index >= int(question_.formats.size())) return nullptr;
        return &question_.formats[std::size_t(index)];
    }

    // The destination box holds the whole path it shows (within two thirds
    // of the screen); the dialog grows with it and never shrinks under the
    // person's hands.
    void FitDestination() {
        const QString text = destination_->text();
        const QMargins margins = destination_->textMargins();
        QStyleOptionFrame option;
        option.initFrom(destination_);
        option.lineWidth = destination_->hasFrame()
                               ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this)
                               : 0;
        // QLineEdit keeps two pixels of its own on either side of the text.
        const QSize contents(destination_->fontMetrics().horizontalAdvance(text) + 4 +
                                 margins.left() + margins.right() + 2,
                             destination_->sizeHint().height());
        const int needed =
            style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this).width();
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // On a screen with 1920 available pixels the limit is 1280; 800 serves when there is no
        // screen.
        const int widest = screen ? screen->availableGeometry().width() * 2 / 3 : 800;
        const int width = std::min(needed, widest);
        // The minimum width records the widest need so far, so a shorter path returns here and
        // nothing shrinks.
        if (width <= destination_->minimumWidth()) return;
        destination_->setMinimumWidth(width);
        // Recomputes the layout now, so that minimumSizeHint below already counts the new width.
        // During construction, before the first resize, the resize here is skipped and the
        // constructor sets the size.
        if (layout()) layout()->activate();
        if (isVisible() || testAttribute(Qt::WA_Resized))
            resize(size().expandedTo(minimumSizeHint()));
    }

    void FormatChanged(int index) {
        const ExportFormat* format = Format(index);
        options_->setEnabled(format && format->hasSettings);
        // An empty box stays empty; WithExtension would turn it into a bare ".mp4". Setting a
        // different text also runs FitDestination through textChanged.
        if (format && !destination_->text().isEmpty())
            destination_->setText(QtPath(
                WithExtension(LayerPath(destination_->text()), format->extension, Extensions())));
    }

    // All formats are listed, not just the current one, since a bare extension in the box may come
    // from the format selected before.
    std::vector<std::string> Extensions() const {
        std::vector<std::string> extensions;
        for (const ExportFormat& format : question_.formats) extensions.push_back(format.extension);
        return extensions;
    }

    void Browse() {
        const SaveFileReply chosen = RunSaveFileDialog(
            this, {LayerText(tr("Save exported file as:")), LayerPath(destination_->text())});
        if (!chosen.chosen) return;
        destination_->setText(QtPath(chosen.path));
        // Read back after setText so that it matches what Confirm will find in the box. Choosing a
        // file without replacement clears an earlier consent.
        replaceConfirmedFor_ = chosen.replacing ? destination_->text() : QString();
    }

    void Confirm() {
        const QString text = destination_->text().trimmed();
        // An empty path, a missing format or a folder just leaves the dialog open, with no reply
        // set.
        if (text.isEmpty() || !Format(formats_->currentIndex())) return;
        // A relative entry is taken from the current directory: "clip.mp4" in "/v" becomes
        // "/v/clip.mp4". An absolute one keeps its place.
        const QFileInfo file(QDir::current().absoluteFilePath(text));
        if (file.isDir()) return;
        // Browse already asked about this very file.
        if (file.exists() && replaceConfirmedFor_ != text &&
            !ConfirmReplace(this, LayerPath(file.absoluteFilePath())))
            return;
        reply_ = {true, LayerPath(file.absoluteFilePath()), formats_->currentIndex()};
        accept();
    }

    ExportQuestion question_;
    QLineEdit* destination_;
    QComboBox* formats_;
    QPushButton* options_;
    // The box text whose replacement was agreed to in Browse. Any edit or format change that
    // alters the text ends the match, and Confirm asks again if the file exists.
    QString replaceConfirmedFor_;
    ExportReply reply_;
};

}  // namespace

ExportReply RunExportDialog(QWidget* parent, const ExportQuestion& question) {
    // Lives on the stack, so the reply is copied out before the dialog and its widgets go.
    // Cancelling returns a default ExportReply.
    ExportDialog dialog(parent, question);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.reply();
}
