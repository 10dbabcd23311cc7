// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/recent_files_pane.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "win/qt/file_dialog_furnishing.h"
#include "win/qt/qt_text.h"

namespace {

constexpr int kPathRole = Qt::UserRole;
// How many recently used files the pane offers.
constexpr int kRecentFiles = 10;

}  // namespace

RecentFilesPane::RecentFilesPane(QFileDialog& dialog, const std::vector<std::string>& files)
    : dialog_(dialog), list_(new QListWidget(this)) {
    setObjectName("recentFilesPane");
    list_->setObjectName("recentFiles");
    const QFileIconProvider icons;
    for (const std::string& file : files) {
        // Missing files are skipped before they count towards the limit: of 12 paths with 3 gone,
        // 9 are listed.
        if (list_->count() == kRecentFiles) break;
        const QFileInfo info(QtPath(file));
        if (!info.isFile()) continue;
        auto* item = new QListWidgetItem(icons.icon(info), info.fileName(), list_);
        item->setData(kPathRole, info.absoluteFilePath());
        item->setToolTip(info.absoluteFilePath());
    }
    auto* label = new QLabel(tr("&Recent files"), this);
    label->setBuddy(list_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(list_);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Show(item->data(kPathRole).toString(), false); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Show(item->data(kPathRole).toString(), true); });
}

void RecentFilesPane::Show(const QString& path, bool open) {
    const QFileInfo info(path);
    // The file may have gone since the list was filled; the dialog is then left as it was.
    if (!info.isFile()) return;
    dialog_.setDirectory(info.absolutePath());
    // The name box, not selectFile: the dialog ignores selectFile while the
    // box has the focus.
    if (auto* edit = dialog_.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(info.fileName());
    // QFileDialog keeps its override protected; QDialog's is public.
    if (open) static_cast<QDialog&>(dialog_).accept();
}

void RecentFilesPane::AddTo(QFileDialog& dialog, const std::vector<std::string>& files) {
    QSplitter* splitter = FileDialogSplitter(dialog);
    auto* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
    if (!splitter || !sidebar) return;
    auto* pane = new RecentFilesPane(dialog, files);
    if (pane->list_->count() == 0) {
        // Nothing owns the pane yet, as it was made without a parent.
        delete pane;
        return;
    }
    // The places and the recent files share the sidebar's column.
    auto* column = new QSplitter(Qt::Vertical);
    column->setObjectName("placesColumn");
    column->setChildrenCollapsible(false);
    // The sidebar's index is taken while it is still in the splitter; adding it to the column then
    // moves it out.
    splitter->insertWidget(splitter->indexOf(sidebar), column);
    column->addWidget(sidebar);
    column->addWidget(pane);
    // The places first; the recent files take what they need, up to a third.
    column->setStretchFactor(0, 2);
    column->setStretchFactor(1, 1);
    // Six rows at most: with rows 20 pixels high, 3 files ask for 60 and 10 files for 120, plus
    // the frame and the label. Row 0 exists, since an empty pane has returned above.
    const int rows = std::min(pane->list_->count(), 6);
    const int wanted = pane->list_->sizeHintForRow(0) * rows + 2 * pane->list_->frameWidth() +
                       pane->sizeHint().height() - pane->list_->sizeHint().height() + 4;
    column->setSizes({2 * wanted + 200, wanted});
}
