// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/top_level_view.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "win/input.h"
#include "win/menu_api.h"
#include "win/qt/client_view.h"
#include "win/qt/menu_bar_builder.h"
#include "win/qt/qt_text.h"
#include "win/qt/window_painter.h"
#include "win/window_api.h"

namespace {

// The window manager's decorations for the window's style: a captioned
// window gets the title bar and exactly the boxes its style names.
Qt::WindowFlags FlagsForStyle(DWORD style, bool owned) {
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    if ((style & WS_CAPTION) != WS_CAPTION) return flags;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

DWORD StyleOf(HWND window) { return DWORD(GetWindowLongA(window, GWL_STYLE)); }

}  // namespace

TopLevelView::TopLevelView(HWND window, QWidget* owner)
    : QWidget(owner, FlagsForStyle(StyleOf(window), owner != nullptr)), window_(window) {
    setObjectName("topLevelView");
    // The layer decides which window is active; showing one must not
    // activate it behind the layer's back.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new ClientView(window, this);
    layout->addWidget(client_, 1);
    connect(client_, &ClientView::InputQueued, this, &TopLevelView::InputQueued);
    // Keys given to this window go to the client area, which hands them to
    // the layer; the layer picks the window that gets them.
    client_->setFocus();
    SyncMenu();
    SyncCaption();
    SyncEnabled();
    SyncGeometry();
}

int TopLevelView::MenuBarHeight() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }

// The layer's client rectangle on the screen, with the menu bar above it.
QRect TopLevelView::ContentRectOfLayer() const {
    RECT client{};
    GetClientRect(window_, &client);
    const QPoint origin = ClientOriginOnScreen(window_);
    const int menu = MenuBarHeight();
    return QRect(origin.x(), origin.y() - menu, client.right, client.bottom + menu);
}

void TopLevelView::SyncGeometry() {
    const QRect target = ContentRectOfLayer();
    // Without a sizing border the window manager must not resize it
    // either: its smallest and largest sizes are its size.
    if (!(StyleOf(window_) & WS_THICKFRAME)) {
        if (minimumSize() != target.size() || maximumSize() != target.size())
            setFixedSize(target.size());
    } else if (minimumSize() != QSize(0, 0) ||
               maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (geometry() != target) setGeometry(target);
}

void TopLevelView::SyncVisibility() {
    const bool visible = IsWindowVisible(window_) != FALSE;
    const bool iconic = IsIconic(window_) != FALSE;
    if (!visible) {
        if (isVisible()) hide();
        return;
    }
    if (iconic) {
        if (!isMinimized()) showMinimized();
        return;
    }
    if (isMinimized() || !isVisible()) {
        SyncGeometry();
        showNormal();
        SyncActivation();
    }
}

void TopLevelView::SyncCaption() {
    char text[512] = {};
    GetWindowTextA(window_, text, int(sizeof text));
    setWindowTitle(QtText(text));
}

void TopLevelView::SyncEnabled() { setEnabled(IsWindowEnabled(window_) != FALSE); }

void TopLevelView::SyncActivation() {
    if (GetActiveWindow() == window_ && isVisible() && !isActiveWindow()) {
        activateWindow();
        raise();
    }
    client_->update();
}

void TopLevelView::EnterMenuBar(int popupIndex) {
    if (!menuBar_ || !isVisible()) return;
    const QList<QAction*> actions = menuBar_->actions();
    QAction* chosen = nullptr;
    if (popupIndex >= 0 && popupIndex < actions.size()) {
        chosen = actions[popupIndex];
    } else {
        for (QAction* action : actions) {
            if (action->isVisible() && !action->isSeparator()) {
                chosen = action;
                break;
            }
        }
    }
    if (!chosen) return;
    if (!isActiveWindow()) activateWindow();
    menuBar_->setActiveAction(chosen);
    // The popup opens with its first item highlighted, ready for Enter.
    if (QMenu* popup = chosen->menu(); popup && popup->isVisible()) {
        for (QAction* item : popup->actions()) {
            if (item->isEnabled() && item->isVisible() && !item->isSeparator()) {
                popup->setActiveAction(item);
                break;
            }
        }
    }
}

void TopLevelView::SyncMenu() {
    HMENU menu = GetMenu(window_);
    if (!menu) {
        if (menuBar_) {
            menuBar_->deleteLater();
            menuBar_ = nullptr;
            SyncGeometry();
        }
        return;
    }
    if (!menuBar_) {
        menuBar_ = new QMenuBar(this);
        // The bar is ours, not the desktop's global menu, so the person
        // sees it in the window as the program's design has it.
        menuBar_->setNativeMenuBar(false);
        static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar_);
        RebuildMenuBar();
        SyncGeometry();
        return;
    }
    if (MenuBarMatches(*menuBar_, menu)) {
        // Only states or item texts changed: refresh the popups in place,
        // which is safe while one of them is opening.
        const QList<QAction*> actions = menuBar_->actions();
        for (int i = 0; i < actions.size(); ++i) {
            HMENU popup = GetSubMenu(menu, i);
            const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            actions[i]->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
            if (popup && actions[i]->menu())
                FillMenu(*actions[i]->menu(), popup, [this](UINT command) {
                    if (ChooseMenuItem(window_, command)) emit InputQueued();
                });
        }
        return;
    }
    // Another menu: rebuilt once the current Qt event is over, since the
    // change may come from inside one of the old popups.
    if (!rebuildPending_) {
        rebuildPending_ = true;
        QTimer::singleShot(0, this, [this] {
            rebuildPending_ = false;
            RebuildMenuBar();
            SyncGeometry();
        });
    }
}

void TopLevelView::RebuildMenuBar() {
    HMENU menu = GetMenu(window_);
    if (!menuBar_ || !menu) return;
    BuildMenuBar(
        *menuBar_, menu,
        [this](int index) {
            OpenMenuBar(window_, index);
            emit InputQueued();
        },
        [this](UINT command) {
            if (ChooseMenuItem(window_, command)) emit InputQueued();
        });
}

void TopLevelView::closeEvent(QCloseEvent* event) {
    // The program decides whether the window closes.
    event->ignore();
    RequestSystemCommand(window_, SC_CLOSE);
    emit InputQueued();
}

void TopLevelView::RequestLayerRect() {
    RECT outer{};
    if (!GetWindowRect(window_, &outer)) return;
    const QRect layer = ContentRectOfLayer();
    const QRect now = geometry();
    if (now == layer) return;
    const int dx = now.x() - layer.x();
    const int dy = now.y() - layer.y();
    const int dw = now.width() - layer.width();
    const int dh = now.height() - layer.height();
    const RECT wanted{outer.left + dx, outer.top + dy, outer.right + dx + dw,
                      outer.bottom + dy + dh};
    RequestWindowRect(window_, wanted);
    emit InputQueued();
}

void TopLevelView::moveEvent(QMoveEvent* event) {
    if (event->spontaneous() && isVisible() && !isMinimized()) RequestLayerRect();
    QWidget::moveEvent(event);
}

void TopLevelView::resizeEvent(QResizeEvent* event) {
    if (event->spontaneous() && isVisible() && !isMinimized()) RequestLayerRect();
    QWidget::resizeEvent(event);
}

void TopLevelView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const bool minimized = isMinimized();
        const bool iconic = IsIconic(window_) != FALSE;
        if (minimized != iconic) {
            RequestSystemCommand(window_, minimized ? SC_MINIMIZE : SC_RESTORE);
            emit InputQueued();
        }
    } else if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            client_->setFocus();
            if (GetActiveWindow() != window_) {
                RequestActivation(window_);
                emit InputQueued();
            }
        }
    }
    QWidget::changeEvent(event);
}
