// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "win/qt/menu_bar_builder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <vector>

#include "support/scripted_prompter.h"
#include "win/desktop.h"
#include "win/menu_api.h"
#include "win/null_display.h"
#include "win/qt/test_application.h"
#include "win/win_messages.h"
#include "win/win_styles.h"

namespace {

// A menu is filled again each time it opens; the Qt menus of its nested
// popups from the fill before must go, not pile up under it.
TEST(MenuBarBuilder, RefillingAMenuKeepsOneQtMenuPerNestedPopup) {
    EnsureTestApplication();
    NullDisplay display;
    ScriptedPrompter prompter;
    DesktopScope scope(display, prompter);
    HMENU nested = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(nested, MF_STRING, 2001, "Inner"));
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1001, "Item"));
    ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(nested), "More"));

    QMenu target;
    for (int fill = 0; fill < 3; ++fill) {
        FillMenu(target, menu, [](UINT) {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(target.findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);
    ASSERT_EQ(target.actions().size(), 2);
    ASSERT_NE(target.actions()[1]->menu(), nullptr);
    EXPECT_EQ(target.actions()[1]->menu()->actions().size(), 1);
    DestroyMenu(menu);
}

// A maximised MDI child's items in a menu bar: its system menu first,
// shown as a popup with an icon, and its caption boxes as buttons at the
// bar's right end, not as menu titles.
TEST(MenuBarBuilder, AMaximisedChildsItemsBecomeASystemMenuAndCornerButtons) {
    EnsureTestApplication();
    NullDisplay display;
    ScriptedPrompter prompter;
    DesktopScope scope(display, prompter);
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 40002, "Import");
    HMENU system = CreatePopupMenu();
    AppendMenuA(system, MF_STRING, SC_RESTORE, "&Restore");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
    InsertMenuA(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(system),
                nullptr);
    for (UINT box : {UINT(SC_MINIMIZE), UINT(SC_RESTORE), UINT(SC_CLOSE)})
        AppendMenuA(bar, MF_HELP | MF_BITMAP, box, nullptr);

    QMenuBar qtBar;
    std::vector<UINT> chosen;
    BuildMenuBar(
        qtBar, bar, [](int) {}, [&](UINT command) { chosen.push_back(command); });
    ASSERT_EQ(qtBar.actions().size(), 2);
    ASSERT_NE(qtBar.actions()[0]->menu(), nullptr);
    EXPECT_EQ(qtBar.actions()[0]->menu()->objectName(), "childSystemMenu");
    EXPECT_FALSE(qtBar.actions()[0]->icon().isNull());
    EXPECT_EQ(qtBar.actions()[1]->text(), "File");
    QWidget* corner = qtBar.cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(corner, nullptr);
    const auto buttons = corner->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 3);
    corner->findChild<QToolButton*>("childCloseBox")->click();
    EXPECT_EQ(chosen, std::vector<UINT>{UINT(SC_CLOSE)});
    EXPECT_TRUE(MenuBarMatches(qtBar, bar));

    // The child restored: the items leave the bar, which no longer matches.
    RemoveMenu(bar, 0, MF_BYPOSITION);
    for (int i = 0; i < 3; ++i) RemoveMenu(bar, UINT(GetMenuItemCount(bar) - 1), MF_BYPOSITION);
    EXPECT_FALSE(MenuBarMatches(qtBar, bar));
    BuildMenuBar(
        qtBar, bar, [](int) {}, [](UINT) {});
    EXPECT_EQ(qtBar.cornerWidget(Qt::TopRightCorner), nullptr);
    EXPECT_EQ(qtBar.actions().size(), 1);
    EXPECT_TRUE(MenuBarMatches(qtBar, bar));
    DestroyMenu(system);
    DestroyMenu(bar);
}

}  // namespace
