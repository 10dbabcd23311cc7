// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cut_off_texts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTreeView>

namespace {

// Finds texts that need more width than their widgets give them. CutOffTexts walks the root and
// its descendants, skips what is not visible and hands the rest by type to a check that compares
// the text's width in the widget's own font with the room the style or the view leaves. Findings
// go into one list through Entry, which falls back to the class name when a widget has no object
// name. The checks read current sizes, so the widgets have to be shown and laid out before the
// call.
std::string Entry(const QWidget* widget, const QString& text) {
    QString name = widget->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(widget->metaObject()->className());
    return (name + QStringLiteral(": ") + text).toStdString();
}

int Advance(const QWidget* widget, const QString& text) {
    return widget->fontMetrics().horizontalAdvance(text);
}

// QLineEdit keeps its own way of filling a style option protected, so the option is filled by hand
// here. The style then tells where the contents go.
bool LineEditCutsOff(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.contentsRect();
    // Without a frame the style must not take off a border, or the room would come out too small.
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    QRect room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    // Text margins are set on the widget and unknown to the style, so they come off separately. If
    // 200 pixels remain, a text of 196 fits and one of 197 is cut.
    room = room.marginsRemoved(edit.textMargins());
    // QLineEdit keeps two pixels on either side of its text.
    return Advance(&edit, edit.text()) > room.width() - 4;
}

// Measures against the edit field alone, without the arrow. In a field of 100 pixels a 90 pixel
// text fits, but not beside a 16 pixel icon, which takes 20 with its gap.
bool ComboCutsOff(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.currentText = combo.currentText();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    int icon = 0;
    if (!combo.itemIcon(combo.currentIndex()).isNull()) icon = combo.iconSize().width() + 4;
    return Advance(&combo, combo.currentText()) + icon > field.width();
}

bool LabelCutsOff(const QLabel& label) {
    // Wrapped text continues on the next line, and the markup of rich text would be counted as if
    // it were shown.
    if (label.wordWrap() || label.text().isEmpty() || label.textFormat() == Qt::RichText)
        return false;
    QString shown = label.text();
    // A doubled & is parked as a control character while the single marks are removed, then comes
    // back as one &. "R&&D &File" is measured as "R&D File".
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int widest = 0;
    // Lines stand below each other, so the widest one decides.
    for (const QString& line : shown.split(QLatin1Char('\n')))
        widest = std::max(widest, Advance(&label, line));
    return widest > label.contentsRect().width() - 2 * label.margin() - label.indent();
}

void CheckView(const QAbstractItemView& view, std::vector<std::string>& cut) {
    const QAbstractItemModel* model = view.model();
    if (!model) return;
    const QModelIndex root = view.rootIndex();
    const int viewport = view.viewport()->width();
    const int columns = model->columnCount(root);
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    if (tree && tree->header() && !tree->header()->isHidden()) {
        const QHeaderView& header = *tree->header();
        for (int column = 0; column < header.count(); ++column) {
            if (header.isSectionHidden(column)) continue;
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            // A title is lost in two ways: its section is too narrow, or the section runs out of
            // view. One that starts at 300 and is 120 wide ends at 420, past a viewport of 400.
            if (header.sectionSizeHint(column) > header.sectionSize(column) ||
                header.sectionViewportPosition(column) + header.sectionSize(column) > viewport)
                cut.push_back(Entry(&view, QStringLiteral("header ") + title));
        }
    }
    QStyleOptionViewItem option;
    option.initFrom(&view);
    const int small = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    // A view without an icon size of its own uses the style's small icon. The size matters because
    // the delegate adds the icon to the width it asks for.
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(small, small);
    option.showDecorationSelected = true;
    // Looks at the rows directly under the root index, 200 at most, which bounds the work in a
    // long list.
    for (int row = 0; row < std::min(model->rowCount(root), 200); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (tree && tree->isColumnHidden(column)) continue;
            const QModelIndex index = model->index(row, column, root);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            const QRect rect = view.visualRect(index);
            // An empty rectangle means the view gives the item no place, so there is nothing to
            // measure.
            if (rect.isEmpty()) continue;
            QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
            // The delegate's hint covers icon and margins as well as the text, so it is compared
            // with the whole cell.
            const int needed = delegate->sizeHint(option, index).width();
            // QRect::right() is the last column inside, hence the + 1. A cell from 300 with width
            // 150 in a viewport of 400 shows 400 - 300 = 100 pixels.
            const int shown = std::min(rect.right() + 1, viewport) - std::max(rect.left(), 0);
            if (needed > shown) cut.push_back(Entry(&view, text));
        }
    }
}

}  // namespace

std::vector<std::string> CutOffTexts(QWidget* root) {
    std::vector<std::string> cut;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren searches the whole tree below the root but leaves out the root itself.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->isVisible()) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // A combo box's own editor is the combo's business.
            if (!qobject_cast<QComboBox*>(edit->parentWidget()) && LineEditCutsOff(*edit))
                cut.push_back(Entry(edit, edit->text()));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (ComboCutsOff(*combo)) cut.push_back(Entry(combo, combo->currentText()));
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (LabelCutsOff(*label)) cut.push_back(Entry(label, label->text()));
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            // A header is an item view too, but CheckView already handles it together with its
            // tree.
            if (!qobject_cast<QHeaderView*>(view)) CheckView(*view, cut);
        }
    }
    return cut;
}
