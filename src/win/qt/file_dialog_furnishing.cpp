// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/file_dialog_furnishing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

#include "win/qt/dialog_memory.h"
#include "win/qt/file_dialog_places.h"

namespace {

// The widest the sidebar grows for a long folder name.
constexpr int kWidestSidebar = 260;
// The height a dialog first has, before the person sized it.
constexpr int kFirstHeight = 520;

template <typename T>
T* Part(QFileDialog& dialog, const char* name) {
    return dialog.findChild<T*>(QLatin1String(name));
}

QRect AvailableScreen(const QWidget& widget) {
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The width a combo box needs to show `text` whole, with its icon and arrow.
int ComboWidthFor(const QComboBox& combo, const QString& text) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.currentText = text;
    const int icon = combo.iconSize().width() + 4;
    const QSize contents(combo.fontMetrics().horizontalAdvance(text) + icon, combo.height());
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &combo).width();
}

// Sizes Size, Type and Date to their contents and lets the name take the
// rest; the view's minimum width holds the whole name column too.
void FitColumns(QTreeView& view, int widest) {
    QHeaderView* header = view.header();
    if (!header || header->count() == 0) return;
    header->setStretchLastSection(false);
    // QTreeView keeps its override protected; QAbstractItemView's is public.
    const QAbstractItemView& items = view;
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        others += std::max(items.sizeHintForColumn(column), header->sectionSizeHint(column));
    }
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int name = std::max(items.sizeHintForColumn(0), header->sectionSizeHint(0));
    const int chrome = view.verticalScrollBar()->sizeHint().width() + 2 * view.frameWidth() + 2;
    view.setMinimumWidth(std::min(name + others + chrome, widest));
}

// Wide enough for the longest place's name, and tall enough to show every
// place without scrolling (within `tallest`).
void FitSidebar(QAbstractItemView& sidebar, int tallest) {
    const int width = sidebar.sizeHintForColumn(0) + 2 * sidebar.frameWidth() +
                      sidebar.verticalScrollBar()->sizeHint().width();
    sidebar.setMinimumWidth(std::min(width, kWidestSidebar));
    const QAbstractItemModel* model = sidebar.model();
    if (!model || model->rowCount(sidebar.rootIndex()) == 0) return;
    const auto* list = qobject_cast<const QListView*>(&sidebar);
    const int spacing = list ? 2 * list->spacing() : 0;
    int height = 2 * sidebar.frameWidth() + 2;
    for (int row = 0; row < model->rowCount(sidebar.rootIndex()); ++row)
        height += sidebar.sizeHintForRow(row) + spacing;
    sidebar.setMinimumHeight(std::min(height, tallest));
}

void FitLookIn(QFileDialog& dialog) {
    auto* combo = Part<QComboBox>(dialog, "lookInCombo");
    if (!combo) return;
    const QString path = dialog.directory().absolutePath();
    combo->setMinimumWidth(
        std::min(ComboWidthFor(*combo, path), AvailableScreen(dialog).width() / 2));
}

void LabelWithMnemonic(QFileDialog& dialog, QFileDialog::DialogLabel which, const QString& text,
                       const char* label, const char* buddy) {
    dialog.setLabelText(which, text);
    auto* name = Part<QLabel>(dialog, label);
    auto* field = Part<QWidget>(dialog, buddy);
    if (name && field) name->setBuddy(field);
}

// Ctrl+L: the name box with the whole location of what it names, the name
// part selected, ready for a path to be typed.
void TypeLocation(QFileDialog& dialog) {
    auto* edit = Part<QLineEdit>(dialog, "fileNameEdit");
    if (!edit) return;
    QString text = edit->text();
    if (!text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1Char('~'))) {
        QString folder = dialog.directory().absolutePath();
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        text = folder + text;
    }
    edit->setFocus(Qt::ShortcutFocusReason);
    edit->setText(text);
    const int nameStart = int(text.lastIndexOf(QLatin1Char('/'))) + 1;
    edit->setSelection(nameStart, int(text.size()) - nameStart);
}

// Keeps a file dialog whole on the screen whenever its size changes: the
// layout grows the window after its columns are fitted, later than the fit
// itself, and on a loaded machine after the fit has placed it.
class KeepOnScreen : public QObject {
  public:
    explicit KeepOnScreen(QWidget& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Resize && dialog_.isVisible()) {
            const QRect screen = AvailableScreen(dialog_);
            const QSize margins = dialog_.frameGeometry().size() - dialog_.geometry().size();
            const QSize outer =
                (static_cast<QResizeEvent*>(event)->size() + margins).boundedTo(screen.size());
            QRect frame(dialog_.frameGeometry().topLeft(), outer);
            if (!screen.contains(frame)) {
                frame.moveLeft(
                    std::clamp(frame.left(), screen.left(), screen.right() + 1 - outer.width()));
                frame.moveTop(
                    std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - outer.height()));
                dialog_.move(frame.topLeft());
            }
        }
        return false;
    }

  private:
    QWidget& dialog_;
};

}  // namespace

QSplitter* FileDialogSplitter(QFileDialog& dialog) { return Part<QSplitter>(dialog, "splitter"); }

void FitFileDialogToContent(QFileDialog& dialog) {
    const QRect screen = AvailableScreen(dialog);
    // Taken before the minimum sizes below make Qt grow the window.
    const QPoint centre = dialog.geometry().center();
    if (auto* places = Part<QAbstractItemView>(dialog, "sidebar"))
        FitSidebar(*places, screen.height() / 2);
    if (auto* recent = Part<QAbstractItemView>(dialog, "recentFiles"))
        FitSidebar(*recent, screen.height() / 5);
    FitLookIn(dialog);
    if (auto* view = Part<QTreeView>(dialog, "treeView")) FitColumns(*view, screen.width() * 2 / 3);
    if (QLayout* layout = dialog.layout()) layout->activate();
    const QSize wanted = dialog.size().expandedTo(dialog.minimumSizeHint());
    const QSize fitting = wanted.boundedTo(screen.size());
    // The window system applies a resize later, so the frame is reckoned
    // from the size asked for, not read back from the window.
    const QSize margins = dialog.frameGeometry().size() - dialog.geometry().size();
    if (fitting != dialog.size()) dialog.resize(fitting);
    if (!dialog.isVisible()) return;
    // Grown about its centre, and kept on the screen.
    const QSize outer = (fitting + margins).boundedTo(screen.size());
    const QRect frame(dialog.frameGeometry().topLeft(), outer);
    QRect placed(QPoint(), outer);
    placed.moveCenter(centre);
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - outer.width()));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - outer.height()));
    if (placed.topLeft() != frame.topLeft() && !screen.contains(frame))
        dialog.move(placed.topLeft());
}

void FurnishFileDialog(QFileDialog& dialog, const std::vector<std::string>& recentFiles) {
    dialog.setSidebarUrls(SidebarPlaces(DesktopPlaceSources(recentFiles)));
    dialog.setViewMode(QFileDialog::Detail);
    LabelWithMnemonic(dialog, QFileDialog::LookIn, QObject::tr("&Look in:"), "lookInLabel",
                      "lookInCombo");
    LabelWithMnemonic(dialog, QFileDialog::FileName, QObject::tr("File &name:"), "fileNameLabel",
                      "fileNameEdit");
    LabelWithMnemonic(dialog, QFileDialog::FileType, QObject::tr("Files of &type:"),
                      "fileTypeLabel", "fileTypeCombo");
    if (auto* types = Part<QComboBox>(dialog, "fileTypeCombo"))
        types->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* location = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), &dialog);
    location->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(location, &QShortcut::activated, &dialog, [&dialog] { TypeLocation(dialog); });

    const QString name = dialog.objectName();
    const QSize remembered = RememberedDialogSize(name);
    // Qt's own first size is short for a folder of any length.
    const int firstHeight = std::min(kFirstHeight, AvailableScreen(dialog).height());
    dialog.resize(remembered.isValid() ? remembered : dialog.size().expandedTo({0, firstHeight}));
    QObject::connect(&dialog, &QDialog::finished, &dialog,
                     [&dialog, name] { RememberDialogSize(name, dialog.size()); });
    // Each folder read may bring longer names, sizes or types; the model
    // reports them in batches, and one fit follows a burst of them.
    auto* refit = new QTimer(&dialog);
    refit->setSingleShot(true);
    refit->setInterval(30);
    QObject::connect(refit, &QTimer::timeout, &dialog,
                     [&dialog] { FitFileDialogToContent(dialog); });
    auto later = [refit] { refit->start(); };
    QObject::connect(&dialog, &QFileDialog::directoryEntered, refit, later);
    if (auto* files = dialog.findChild<QFileSystemModel*>()) {
        QObject::connect(files, &QFileSystemModel::directoryLoaded, refit, later);
        QObject::connect(files, &QAbstractItemModel::rowsInserted, refit, later);
        QObject::connect(files, &QAbstractItemModel::dataChanged, refit, later);
    }
    new KeepOnScreen(dialog);
    QTimer::singleShot(0, &dialog, [&dialog] { FitFileDialogToContent(dialog); });
}
