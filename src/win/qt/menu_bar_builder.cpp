#include "win/qt/menu_bar_builder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>

#include "win/menu_api.h"
#include "win/qt/qt_text.h"

namespace {

QString ItemText(HMENU menu, int position) {
    char text[512] = {};
    GetMenuStringA(menu, UINT(position), text, int(sizeof text), MF_BYPOSITION);
    return QtText(text);
}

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
    for (QAction* action : owner.actions()) {
        if (QMenu* old = action->menu()) old->deleteLater();
    }
    if (auto* menu = qobject_cast<QMenu*>(&owner))
        menu->clear();
    else if (auto* bar = qobject_cast<QMenuBar*>(&owner))
        bar->clear();
}

void Fill(QMenu& target, HMENU menu, const std::function<void(UINT)>& chosen, int depth) {
    ClearActions(target);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        if (state == UINT(-1)) continue;
        if (state & MF_SEPARATOR) {
            target.addSeparator();
            continue;
        }
        const bool enabled = !(state & (MF_GRAYED | MF_DISABLED));
        if (HMENU popup = GetSubMenu(menu, i)) {
            QMenu* sub = target.addMenu(PopupTitle(menu, i));
            sub->setEnabled(enabled);
            if (depth < kMaxDepth) Fill(*sub, popup, chosen, depth + 1);
            continue;
        }
        const UINT command = GetMenuItemID(menu, i);
        // The text after a tab is the key hint, shown in the menu's key
        // column; it makes no shortcut.
        QAction* action = target.addAction(ItemText(menu, i));
        action->setEnabled(enabled);
        if (state & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        action->setData(command);
        QObject::connect(action, &QAction::triggered, &target,
                         [chosen, command] { chosen(command); });
    }
}

}  // namespace

void FillMenu(QMenu& target, HMENU menu, const std::function<void(UINT command)>& chosen) {
    Fill(target, menu, chosen, 0);
}

void BuildMenuBar(QMenuBar& bar, HMENU menu, const std::function<void(int index)>& opening,
                  const std::function<void(UINT command)>& chosen) {
    ClearActions(bar);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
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
        QMenu* sub = bar.addMenu(PopupTitle(menu, i));
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        sub->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
        FillMenu(*sub, popup, chosen);
        // The program brings the items up to date as the popup opens
        // (WM_INITMENU); the items are read again afterwards.
        QObject::connect(sub, &QMenu::aboutToShow, &bar, [sub, popup, opening, chosen, i] {
            opening(i);
            if (IsMenu(popup)) FillMenu(*sub, popup, chosen);
        });
    }
}

bool MenuBarMatches(const QMenuBar& bar, HMENU menu) {
    const QList<QAction*> actions = bar.actions();
    const int count = GetMenuItemCount(menu);
    if (count != actions.size()) return false;
    for (int i = 0; i < count; ++i) {
        if (actions[i]->text() != PopupTitle(menu, i)) return false;
        if ((GetSubMenu(menu, i) != nullptr) != (actions[i]->menu() != nullptr)) return false;
    }
    return true;
}
