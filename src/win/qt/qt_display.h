// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <map>
#include <set>

#include "win/display.h"
#include "win/qt/event_wait.h"

class QWidget;
class TopLevelView;

// The Display on a real screen (or Qt's offscreen one). Each top-level
// window of the layer is a Qt window of its own; children (the MDI client,
// MDI children, controls) are drawn inside it. A QApplication must exist
// for the display's whole life.
class QtDisplay : public QObject, public Display {
    Q_OBJECT
  public:
    QtDisplay();
    ~QtDisplay() override;

    void WindowChanged(HWND window, unsigned what) override;
    void SurfaceDrawn(HWND window, const RECT& area) override;
    void CursorChanged(HCURSOR cursor) override;
    void Beep(UINT kind) override;
    RECT DesktopArea() const override;
    bool WaitForInput(int timeoutMs) override;
    void Wake() override;
    void EnterMenuBar(HWND window, int popupIndex) override;
    void AccessiblePartsChanged(HWND window, const std::vector<unsigned>& changes,
                                std::size_t wereDescribed) override;

    // The Qt window of a top-level window of the layer (or of the top-level
    // window a child belongs to); nullptr when it has none.
    QWidget* ViewOf(HWND window) const;

  private:
    TopLevelView* RootViewOf(HWND window) const;
    void CreateView(HWND window);
    void DestroyView(HWND window);
    // Puts what was drawn outside the message loop on the screen now.
    void FlushOutsideLoop();
    // A window shown outside the loop is mapped by the window system a
    // moment later; until then nothing drawn into it reaches the screen.
    // Waited for once after each show.
    void WaitUntilExposed(TopLevelView& view);

    std::map<HWND, TopLevelView*> views_;
    EventWait wait_;
    std::atomic<bool> woken_{false};
    bool inputQueued_ = false;
    bool waiting_ = false;
    std::set<TopLevelView*> shownNotExposed_;
    std::chrono::steady_clock::time_point lastFlush_{};
};
