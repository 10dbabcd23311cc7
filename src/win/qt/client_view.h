// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "win/win_types.h"

// The client area of a top-level window on the screen: shows what the
// window and its children drew, and passes the person's mouse and keys to
// the layer's input queue in the layer's screen coordinates. Keys reach
// the program's message loop first: Qt's shortcuts never take one. Files
// dropped from another program go to the layer's window under the point
// when it takes them (DragAcceptFiles).
class ClientView : public QWidget {
    Q_OBJECT
  public:
    ClientView(HWND window, QWidget* parent);
    ~ClientView() override;

    // The layer's top-level window whose client area this is.
    HWND layerWindow() const { return window_; }

    // The layer's screen position of a point of this view.
    POINT LayerPoint(QPointF position) const;

    // A click of the left button at `at` (the layer's screen coordinates)
    // into the layer's queue, as the person's own goes: a screen reader's
    // press of something drawn in the window.
    void QueueClick(POINT at);

  signals:
    // Input went into the layer's queue.
    void InputQueued();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void MouseButton(QMouseEvent* event, bool down);
    // Local files dragged over a window of the layer that takes them; the
    // files are kept for the drop.
    bool TakesDrag(const QDropEvent* event);

    HWND window_;
    std::set<int> keysDown_;                 // injected down and not yet up
    std::vector<std::string> draggedFiles_;  // of the drag over this view
};
