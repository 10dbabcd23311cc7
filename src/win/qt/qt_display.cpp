// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/qt_display.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <thread>

#include "win/desktop.h"
#include "win/qt/accessible_tree.h"
#include "win/qt/client_view.h"
#include "win/qt/screen_services.h"
#include "win/qt/top_level_view.h"
#include "win/qt/window_painter.h"
#include "win/system_api.h"
#include "win/window_api.h"

namespace {

bool IsTopLevel(HWND window) { return !(DWORD(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD); }

// The standard cursors are recognised by comparing handles, which works because loading one again
// gives the same shared handle. A cursor not in the table shows as an arrow.
Qt::CursorShape ShapeOf(HCURSOR cursor) {
    struct Standard {
        LPCSTR name;
        Qt::CursorShape shape;
    };
    static const Standard standards[] = {
        {IDC_ARROW, Qt::ArrowCursor},     {IDC_IBEAM, Qt::IBeamCursor},
        {IDC_WAIT, Qt::WaitCursor},       {IDC_CROSS, Qt::CrossCursor},
        {IDC_SIZEALL, Qt::SizeAllCursor}, {IDC_HAND, Qt::PointingHandCursor},
    };
    for (const Standard& standard : standards) {
        if (LoadCursorA(nullptr, standard.name) == cursor) return standard.shape;
    }
    return Qt::ArrowCursor;
}

}  // namespace

QtDisplay::QtDisplay() { InstallAccessibleTree(); }

QtDisplay::~QtDisplay() {
    for (auto& [window, view] : views_) delete view;
}

// Tries the window itself before asking for its root, so a top-level window is found directly.
// Answers null when the root has no view.
TopLevelView* QtDisplay::RootViewOf(HWND window) const {
    auto found = views_.find(window);
    if (found != views_.end()) return found->second;
    HWND root = GetAncestor(window, GA_ROOT);
    found = views_.find(root);
    return found == views_.end() ? nullptr : found->second;
}

QWidget* QtDisplay::ViewOf(HWND window) const { return window ? RootViewOf(window) : nullptr; }

void QtDisplay::CreateView(HWND window) {
    // A repeated creation notice keeps the view already there.
    if (views_.count(window)) return;
    QWidget* owner = nullptr;
    // The owner may be a child window; RootViewOf then gives the view of its root.
    if (HWND ownerWindow = GetWindow(window, GW_OWNER)) owner = RootViewOf(ownerWindow);
    auto* view = new TopLevelView(window, owner);
    connect(view, &TopLevelView::InputQueued, this, [this] { inputQueued_ = true; });
    views_[window] = view;
}

void QtDisplay::DestroyView(HWND window) {
    auto found = views_.find(window);
    if (found == views_.end()) return;
    TopLevelView* view = found->second;
    views_.erase(found);
    shownNotExposed_.erase(view);
    view->hide();
    // The layer may be destroying the window from inside one of the view's
    // own Qt events (a menu command); Qt deletes it once that is over.
    view->deleteLater();
}

void QtDisplay::WindowChanged(HWND window, unsigned what) {
    AccessibleWindowChanged(window, what);
    if (!IsTopLevel(window)) {
        if (TopLevelView* root = RootViewOf(window)) root->client()->update();
        return;
    }
    if (what & kWindowDestroyed) return DestroyView(window);
    if (what & kWindowCreated) CreateView(window);
    TopLevelView* view = RootViewOf(window);
    if (!view) return;
    if (what & kWindowMenu) view->SyncMenu();
    if (what & kWindowCaption) view->SyncCaption();
    if (what & kWindowEnabled) view->SyncEnabled();
    if (what & (kWindowGeometry | kWindowStyle)) view->SyncGeometry();
    if (what & (kWindowVisibility | kWindowCreated)) {
        const bool wasVisible = view->isVisible();
        view->SyncVisibility();
        if (!wasVisible && view->isVisible() && !view->isMinimized()) shownNotExposed_.insert(view);
    }
    if (what & kWindowActivation) view->SyncActivation();
    if (what & kWindowZOrder && view->isVisible()) view->raise();
    view->client()->update();
}

void QtDisplay::SurfaceDrawn(HWND window, const RECT& area) {
    TopLevelView* view = RootViewOf(window);
    if (!view || !view->isVisible()) return;
    const QPoint offset = ClientOriginOnScreen(window) - ClientOriginOnScreen(view->window());
    const QRect drawn = QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1))
                            .translated(offset);
    if (waiting_) {
        view->client()->update(drawn);
        return;
    }
    // Drawn outside the loop (a playing movie, a progress bar during a long
    // operation): shown at once, also in a window shown just now, which
    // would otherwise show what lies under it until the loop runs again.
    WaitUntilExposed(*view);
    view->client()->repaint(drawn);
    FlushOutsideLoop();
}

void QtDisplay::WaitUntilExposed(TopLevelView& view) {
    if (shownNotExposed_.erase(&view) == 0) return;
    QWindow* shown = view.windowHandle();
    if (shown == nullptr || shown->isExposed()) return;
    // Bounded: a window the window system never maps (minimised, on no
    // screen) must not stop the operation.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!shown->isExposed() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!shown->isExposed()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    lastFlush_ = {};
    wait_.InputHeldBack();
}

void QtDisplay::FlushOutsideLoop() {
    // A long operation may draw thousands of times; the window system needs
    // to hear from us only every few milliseconds.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ < std::chrono::milliseconds(15)) return;
    // Set before the events run, so drawing they cause returns at the check above instead of
    // nesting.
    lastFlush_ = now;
    // Window-system events only (exposure, mapping): input waits for the
    // program's loop, so no window procedure runs from here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    wait_.InputHeldBack();
}

void QtDisplay::CursorChanged(HCURSOR cursor) {
    // A null cursor means no pointer at all, not the arrow.
    const QCursor shown = cursor ? QCursor(ShapeOf(cursor)) : QCursor(Qt::BlankCursor);
    for (auto& [window, view] : views_) view->client()->setCursor(shown);
}

void QtDisplay::Beep(UINT) { SoundBeep(); }

RECT QtDisplay::DesktopArea() const {
    const QRect area = AvailableScreenArea();
    // Built from width and height because QRect::right() is one less than RECT needs: an area 1920
    // wide from 0 must end at 1920, not 1919.
    return RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

// A negative timeout waits without limit, 0 polls once, and a positive one is in milliseconds.
// Returns true when input was queued or Wake was called, false when the time ran out.
bool QtDisplay::WaitForInput(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    waiting_ = true;
    bool came = false;
    bool polled = false;
    for (;;) {
        // The exchange clears the wake as it reads it, so one Wake ends one wait. A Wake from
        // before the call also counts.
        if (woken_.exchange(false) || inputQueued_) {
            came = true;
            break;
        }
        if (timeoutMs < 0) {
            // A wait may end without input for the program, so the flags are tested again.
            wait_.Wait(std::nullopt);
            continue;
        }
        // Rounded up, so that 0.4 ms left still waits 1 ms and does not count as time run out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            // A poll (timeout 0) still lets in the input Qt has ready.
            if (timeoutMs == 0 && !polled) {
                polled = true;
                wait_.Wait(std::chrono::milliseconds(0));
                continue;
            }
            break;
        }
        wait_.Wait(left);
    }
    inputQueued_ = false;
    waiting_ = false;
    return came;
}

void QtDisplay::Wake() {
    // The flag is set before the waiter is roused, or it could test the flag too early and go back
    // to waiting.
    woken_ = true;
    EventWait::Wake();
}

void QtDisplay::AccessiblePartsChanged(HWND window, const std::vector<unsigned>& changes,
                                       std::size_t wereDescribed) {
    ::AccessiblePartsChanged(window, changes, wereDescribed);
}

void QtDisplay::EnterMenuBar(HWND window, int popupIndex) {
    TopLevelView* view = RootViewOf(window);
    if (!view) return;
    // Opened once the layer's call is over: opening tells the layer.
    QTimer::singleShot(0, view, [view, popupIndex] { view->EnterMenuBar(popupIndex); });
}
