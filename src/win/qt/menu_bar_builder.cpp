// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/menu_bar_builder.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>

#include <string>
#include <vector>

#include "win/menu_api.h"
#include "win/qt/qt_text.h"
#include "win/win_messages.h"

namespace {

// The buffer holds 511 characters and the terminator, so a longer text is cut. It starts zeroed,
// so the text is empty if the call writes nothing.
QString ItemText(HMENU menu, int position) {
    char text[512] = {};
    GetMenuStringA(menu, UINT(position), text, int(sizeof text), MF_BYPOSITION);
    return QtText(text);
}

// A title has no key column to put a tab's second half in, so "File\tF" becomes "File F".
// MenuBarMatches compares against this same form.
QString PopupTitle(HMENU menu, int position) {
    QString title = ItemText(menu, position);
    title.replace('\t', ' ');
    return title;
}

// Menus nest only a few levels; a menu that contains itself stops here.
constexpr int kMaxDepth = 8;

// Removes the actions of a bar or menu, and the Qt menus of its popups,
// which the actions do not own.
void ClearActions(QWidget& owner) {
    // This has to come before clear(), which takes away the actions that lead to the popups.
    // Deletion is deferred because a refill can run from a menu's own signal, as in the
    // aboutToShow handler of BuildMenuBar.
    for (QAction* action : owner.actions()) {
        if (QMenu* old = action->menu()) old->deleteLater();
    }
    // QWidget has no clear(), so the owner is cast to whichever of the two kinds it is.
    if (auto* menu = qobject_cast<QMenu*>(&owner))
        menu->clear();
    else if (auto* bar = qobject_cast<QMenuBar*>(&owner))
        bar->clear();
}

// Rebuilds `target` from nothing and calls itself for each popup, with `depth` counting the levels
// below the first call.
void Fill(QMenu& target, HMENU menu, const std::function<void(UINT)>& chosen, int depth) {
    ClearActions(target);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        // -1 means there is no such item. It has every bit set, so it must be caught before the
        // flag tests, which would take it for a separator.
        if (state == UINT(-1)) continue;
        if (state & MF_SEPARATOR) {
            target.addSeparator();
            continue;
        }
        // The layer has two flags for an unavailable item, Qt one state; either flag turns the
        // item off.
        const bool enabled = !(state & (MF_GRAYED | MF_DISABLED));
        if (HMENU popup = GetSubMenu(menu, i)) {
            QMenu* sub = target.addMenu(PopupTitle(menu, i));
            sub->setEnabled(enabled);
            // A popup met at depth 8 still gets its entry but stays empty, which ends the
            // recursion for a menu that contains itself.
            if (depth < kMaxDepth) Fill(*sub, popup, chosen, depth + 1);
            continue;
        }
        const UINT command = GetMenuItemID(menu, i);
        // The text after a tab is the key hint, shown in the menu's key
        // column; it makes no shortcut.
        QAction* action = target.addAction(ItemText(menu, i));
        action->setEnabled(enabled);
        // Qt ignores setChecked on an action that is not checkable, so setCheckable goes first.
        if (state & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        action->setData(command);
        // The lambda copies `chosen` and `command`, since it runs long after this call and its
        // references are gone. With `target` as context, the connection ends when that menu does.
        QObject::connect(action, &QAction::triggered, &target,
                         [chosen, command] { chosen(command); });
    }
}

}  // namespace

void FillMenu(QMenu& target, HMENU menu, const std::function<void(UINT command)>& chosen) {
    Fill(target, menu, chosen, 0);
}

namespace {

// A maximised MDI child's caption boxes stand at the bar's right end as
// bitmap items (MF_BITMAP | MF_HELP) with system commands for ids.
bool IsCaptionBox(HMENU menu, int position) {
    const UINT state = GetMenuState(menu, UINT(position), MF_BYPOSITION);
    return state != UINT(-1) && !(state & MF_POPUP) &&
           (state & (MF_BITMAP | MF_HELP)) == (MF_BITMAP | MF_HELP);
}

// The child's system menu, first in the bar as a bitmap popup.
bool IsSystemMenuItem(HMENU menu, int position) {
    const UINT state = GetMenuState(menu, UINT(position), MF_BYPOSITION);
    // Without the -1 test a missing item would pass, as all its bits are set.
    return state != UINT(-1) && (state & MF_POPUP) && (state & MF_BITMAP);
}

struct BoxLook {
    UINT command;
    QStyle::StandardPixmap icon;
    const char* name;
};

// A command without a row here still gets a working button, only with no icon or object name.
constexpr BoxLook kBoxLooks[] = {
    {UINT(SC_MINIMIZE), QStyle::SP_TitleBarMinButton, "childMinimizeBox"},
    {UINT(SC_RESTORE), QStyle::SP_TitleBarNormalButton, "childRestoreBox"},
    {UINT(SC_CLOSE), QStyle::SP_TitleBarCloseButton, "childCloseBox"},
};

// The bar lets go of the widget first, so the corner is free for new boxes. It is hidden at once
// because deletion waits for the event loop, and a click on one of these very buttons may have led
// here.
void ClearCaptionBoxes(QMenuBar& bar) {
    if (QWidget* old = bar.cornerWidget(Qt::TopRightCorner)) {
        bar.setCornerWidget(nullptr, Qt::TopRightCorner);
        old->hide();
        old->deleteLater();
    }
}

void AddCaptionBoxes(QMenuBar& bar, const std::vector<UINT>& commands,
                     const std::function<void(UINT command)>& chosen) {
    // With no boxes the corner stays empty, which MenuBarMatches counts as zero buttons.
    if (commands.empty()) return;
    auto* boxes = new QWidget(&bar);
    boxes->setObjectName("childCaptionBoxes");
    auto* layout = new QHBoxLayout(boxes);
    layout->setContentsMargins(0, 0, 2, 0);
    layout->setSpacing(0);
    for (UINT command : commands) {
        auto* button = new QToolButton(boxes);
        button->setAutoRaise(true);
        // A click must not take the keyboard focus from the window being worked in.
        button->setFocusPolicy(Qt::NoFocus);
        for (const BoxLook& look : kBoxLooks) {
            if (look.command != command) continue;
            button->setIcon(bar.style()->standardIcon(look.icon, nullptr, button));
            button->setObjectName(look.name);
        }
        QObject::connect(button, &QToolButton::clicked, &bar,
                         [chosen, command] { chosen(command); });
        layout->addWidget(button);
    }
    bar.setCornerWidget(boxes, Qt::TopRightCorner);
    // A child added to a parent already on screen stays hidden until it is shown explicitly.
    boxes->show();
}

}  // namespace

// Clears the bar and its corner, then walks the layer's items once: caption boxes are collected
// for the corner, plain items become actions, and popups become menus that refill themselves on
// opening.
void BuildMenuBar(QMenuBar& bar, HMENU menu, const std::function<void(int index)>& opening,
                  const std::function<void(UINT command)>& chosen) {
    ClearActions(bar);
    ClearCaptionBoxes(bar);
    std::vector<UINT> boxes;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (IsCaptionBox(menu, i)) {
            boxes.push_back(GetMenuItemID(menu, i));
            continue;
        }
        HMENU popup = GetSubMenu(menu, i);
        if (!popup) {
            // An item right on the bar: a command of its own.
            const UINT command = GetMenuItemID(menu, i);
            QAction* action = bar.addAction(PopupTitle(menu, i));
            const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            action->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
            QObject::connect(action, &QAction::triggered, &bar,
                             [chosen, command] { chosen(command); });
            continue;
        }
        // The system menu shows an icon and an empty title; MenuBarMatches expects that empty
        // title.
        QMenu* sub =
            IsSystemMenuItem(menu, i)
                ? bar.addMenu(bar.style()->standardIcon(QStyle::SP_TitleBarMenuButton), QString())
                : bar.addMenu(PopupTitle(menu, i));
        if (IsSystemMenuItem(menu, i)) sub->setObjectName("childSystemMenu");
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        sub->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
        FillMenu(*sub, popup, chosen);
        // The program brings the items up to date as the popup opens
        // (WM_INITMENU); the items are read again afterwards.
        QObject::connect(sub, &QMenu::aboutToShow, &bar, [sub, popup, opening, chosen, i] {
            // `i` is the position in the layer's menu. The callback may change or even destroy the
            // popup, so the handle is checked again before it is read.
            opening(i);
            if (IsMenu(popup)) FillMenu(*sub, popup, chosen);
        });
    }
    AddCaptionBoxes(bar, boxes, chosen);
}

// Compares the layer's menu with what BuildMenuBar made of it. With five items, three of them
// boxes, the bar must have two actions and the corner three buttons.
bool MenuBarMatches(const QMenuBar& bar, HMENU menu) {
    const QList<QAction*> actions = bar.actions();
    const int count = GetMenuItemCount(menu);
    int boxes = 0;
    for (int i = 0; i < count; ++i) boxes += IsCaptionBox(menu, i) ? 1 : 0;
    const QWidget* corner = bar.cornerWidget(Qt::TopRightCorner);
    const int shownBoxes = corner ? int(corner->findChildren<QToolButton*>().size()) : 0;
    if (count - boxes != actions.size() || boxes != shownBoxes) return false;
    for (int i = 0; i < count - boxes; ++i) {
        // Only with the boxes at the end does position `i` mean the same entry in the menu and in
        // the bar.
        if (IsCaptionBox(menu, i)) return false;  // the boxes stand last
        const QString title = IsSystemMenuItem(menu, i) ? QString() : PopupTitle(menu, i);
        if (actions[i]->text() != title) return false;
        // A popup and a plain command can share a title, so the kind is compared too.
        if ((GetSubMenu(menu, i) != nullptr) != (actions[i]->menu() != nullptr)) return false;
    }
    return true;
}
