#include <gtest/gtest.h>

#include "win/qt/menu_bar_builder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>

#include "support/scripted_prompter.h"
#include "win/desktop.h"
#include "win/menu_api.h"
#include "win/null_display.h"
#include "win/qt/test_application.h"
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

}  // namespace
