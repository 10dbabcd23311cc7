// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/client_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <string>
#include <vector>

#include "win/drop_api.h"

#include "win/input.h"
#include "win/qt/accessible_tree.h"
#include "win/qt/key_mapping.h"
#include "win/qt/window_painter.h"

ClientView::ClientView(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
    setObjectName("clientView");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every pixel comes from the layer's surfaces.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    RegisterClientView(window, this);
}

ClientView::~ClientView() { UnregisterClientView(window_); }

void ClientView::QueueClick(POINT at) {
    InjectMouseMove(at);
    InjectMouseButton(MouseButton::kLeft, true, at);
    InjectMouseButton(MouseButton::kLeft, false, at);
    emit InputQueued();
}

POINT ClientView::LayerPoint(QPointF position) const {
    const QPoint origin = ClientOriginOnScreen(window_);
    const QPoint point = position.toPoint();
    return {origin.x() + point.x(), origin.y() + point.y()};
}

bool ClientView::event(QEvent* event) {
    // Claiming every key before the shortcut map sees it keeps the menu
    // bar's mnemonics and any other Qt shortcut from taking it; the
    // program's accelerator table decides instead.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Tab must reach the program too, not move Qt's focus.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            event->type() == QEvent::KeyPress ? keyPressEvent(key) : keyReleaseEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void ClientView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    PaintClientArea(painter, window_, *this);
}

void ClientView::MouseButton(QMouseEvent* event, bool down) {
    const POINT at = LayerPoint(event->position());
    InjectMouseMove(at);
    if (event->button() == Qt::LeftButton)
        InjectMouseButton(MouseButton::kLeft, down, at);
    else if (event->button() == Qt::RightButton)
        InjectMouseButton(MouseButton::kRight, down, at);
    emit InputQueued();
}

void ClientView::mousePressEvent(QMouseEvent* event) { MouseButton(event, true); }
void ClientView::mouseReleaseEvent(QMouseEvent* event) { MouseButton(event, false); }

// The layer tells double clicks from the press times itself.
void ClientView::mouseDoubleClickEvent(QMouseEvent* event) { MouseButton(event, true); }

void ClientView::mouseMoveEvent(QMouseEvent* event) {
    InjectMouseMove(LayerPoint(event->position()));
    emit InputQueued();
}

void ClientView::keyPressEvent(QKeyEvent* event) {
    const int key = VirtualKeyOfQtKey(event->key());
    if (!key) return QWidget::keyPressEvent(event);
    // A held key repeats as further downs, as on the platform.
    InjectKeyDown(key);
    keysDown_.insert(key);
    emit InputQueued();
}

void ClientView::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    const int key = VirtualKeyOfQtKey(event->key());
    if (!key) return QWidget::keyReleaseEvent(event);
    InjectKeyUp(key);
    keysDown_.erase(key);
    emit InputQueued();
}

void ClientView::focusOutEvent(QFocusEvent* event) {
    // Keys released elsewhere never come back here; the layer must not
    // believe Ctrl is still held.
    for (int key : keysDown_) InjectKeyUp(key);
    if (!keysDown_.empty()) emit InputQueued();
    keysDown_.clear();
    QWidget::focusOutEvent(event);
}

namespace {

// The local files among what is dragged, as paths; remote addresses are
// no files the program can open.
std::vector<std::string> DraggedFiles(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (mime == nullptr || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

}  // namespace

bool ClientView::TakesDrag(const QDropEvent* event) {
    std::vector<std::string> files = DraggedFiles(event->mimeData());
    if (!files.empty()) draggedFiles_ = std::move(files);
    return !draggedFiles_.empty() && AcceptsFilesAt(LayerPoint(event->position()));
}

void ClientView::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted as a whole here; each move says whether the window under
    // the pointer takes files.
    draggedFiles_ = DraggedFiles(event->mimeData());
    if (draggedFiles_.empty()) return event->ignore();
    event->acceptProposedAction();
}

void ClientView::dragMoveEvent(QDragMoveEvent* event) {
    if (!TakesDrag(event)) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ClientView::dragLeaveEvent(QDragLeaveEvent* event) {
    draggedFiles_.clear();
    QWidget::dragLeaveEvent(event);
}

void ClientView::dropEvent(QDropEvent* event) {
    // The names as the drag carried them over the window: another
    // program's data may no longer be there to fetch when it is let go
    // (X's selection, asked for with the drop's time).
    const bool takes = TakesDrag(event);
    const std::vector<std::string> files = std::move(draggedFiles_);
    draggedFiles_.clear();
    if (!takes || !QueueFileDrop(LayerPoint(event->position()), files)) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit InputQueued();
}
