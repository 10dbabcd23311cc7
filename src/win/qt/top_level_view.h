// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "win/win_types.h"

class ClientView;
class QMenuBar;

// A top-level window of the layer on the screen: a Qt window with the
// window's menu bar and its client area. The layer owns the window's
// state; Sync* show it. What the person does to the Qt window through the
// window manager (move, resize, close, minimise, activate) goes back to the
// layer as its own operations, and the layer's answer is shown again.
class TopLevelView : public QWidget {
    Q_OBJECT
  public:
    TopLevelView(HWND window, QWidget* owner);

    HWND window() const { return window_; }
    ClientView* client() const { return client_; }

    void SyncGeometry();
    void SyncVisibility();
    void SyncCaption();
    void SyncMenu();
    void SyncEnabled();
    void SyncActivation();
    // The menu bar worked from the keyboard: the popup at `popupIndex`
    // open (-1: the first one), the arrows, Enter and Escape Qt's own.
    void EnterMenuBar(int popupIndex);

  signals:
    // Input, a request or a menu command went into the layer's queue.
    void InputQueued();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int MenuBarHeight() const;
    QRect ContentRectOfLayer() const;
    void RequestLayerRect();
    void RebuildMenuBar();

    HWND window_;
    QMenuBar* menuBar_ = nullptr;
    ClientView* client_;
    bool rebuildPending_ = false;
};
