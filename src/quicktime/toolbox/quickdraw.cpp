// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/quickdraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <map>
#include <string>

#include "win/gdi_api.h"
#include "win/window_api.h"

namespace {

// Draws rectangles and text with QPainter straight into the current port's pixels and reports each
// changed area through PortChanged. The pen, the text size and the update clip live in the port's
// PortDrawState, which the drawing, measuring and update calls share. BeginUpdate and EndUpdate
// must be paired for a window: between the outer pair drawing is clipped to the area BeginPaint
// gave, and what was gathered is reported once at the end. The remaining calls do rectangle
// arithmetic and size the window.
GrafPtr CurrentPort() {
    GrafPtr port = nullptr;
    GetPort(&port);
    return port;
}

// The first byte is the length, so a text has at most 255 characters and needs no ending zero.
// Each byte is read as Latin-1.
QString CountedText(ConstStr255Param text) {
    if (text == nullptr) return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Only the size comes from the state: txFont does not change the face. A size of 0 or less gives
// 12 pixels.
QFont PortFont(const PortDrawState& state) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(state.txSize > 0 ? state.txSize : 12);
    return font;
}

// Where drawing may go now: the port, inside a window update's paint.
QRect Drawable(GrafPtr port, const QImage& pixels) {
    const PortDrawState* state = GetPortDrawState(port);
    QRect area = pixels.rect();
    if (state != nullptr && state->updateDepth > 0 && state->clipToUpdate)
        area = area.intersected(state->updateClip);
    return area;
}

// The paints of window updates in progress.
std::map<GrafPtr, PAINTSTRUCT>& UpdatesInProgress() {
    // EndPaint needs the PAINTSTRUCT that BeginPaint filled, so it is kept here under its port
    // between the two calls.
    static std::map<GrafPtr, PAINTSTRUCT> updates;
    return updates;
}

void FillInPort(const Rect* r, QColor color) {
    GrafPtr port = CurrentPort();
    QImage* pixels = GetPortPixels(port);
    if (r == nullptr || pixels == nullptr || EmptyRect(r)) return;
    const QRect area = ToQRect(*r).intersected(Drawable(port, *pixels));
    if (area.isEmpty()) return;
    QPainter painter(pixels);
    painter.fillRect(area, color);
    painter.end();
    PortChanged(port, area);
}

}  // namespace

void SetRect(Rect* r, std::int16_t left, std::int16_t top, std::int16_t right,
             std::int16_t bottom) {
    if (r == nullptr) return;
    *r = Rect{top, left, bottom, right};
}

void InsetRect(Rect* r, std::int16_t dh, std::int16_t dv) {
    if (r == nullptr) return;
    // The sums are made in int, so they cannot wrap at 16 bits. Sides 0 and 10 inset by 5 meet at
    // 5, which already counts as empty.
    const int left = r->left + dh, right = r->right - dh;
    const int top = r->top + dv, bottom = r->bottom - dv;
    if (left >= right || top >= bottom) {
        *r = Rect{};
        return;
    }
    // Growing can leave the 16-bit range: left -32760 with dh -20 gives -32780, which is pinned to
    // -32768.
    auto clamp = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    *r = Rect{clamp(top), clamp(left), clamp(bottom), clamp(right)};
}

bool EmptyRect(const Rect* r) { return r == nullptr || r->left >= r->right || r->top >= r->bottom; }

bool PtInRect(Point point, const Rect* r) {
    return r != nullptr && point.h >= r->left && point.h < r->right && point.v >= r->top &&
           point.v < r->bottom;
}

void EraseRect(const Rect* r) { FillInPort(r, Qt::white); }

void PaintRect(const Rect* r) { FillInPort(r, Qt::black); }

// Paints four strips one pixel thick, each reported by itself. The corners are painted twice,
// which does not show in solid black. Since the rectangle is not empty, top + 1 and left + 1 stay
// within 16 bits.
void FrameRect(const Rect* r) {
    if (EmptyRect(r)) return;
    Rect side = *r;
    side.bottom = static_cast<std::int16_t>(r->top + 1);
    PaintRect(&side);
    side = *r;
    side.top = static_cast<std::int16_t>(r->bottom - 1);
    PaintRect(&side);
    side = *r;
    side.right = static_cast<std::int16_t>(r->left + 1);
    PaintRect(&side);
    side = *r;
    side.left = static_cast<std::int16_t>(r->right - 1);
    PaintRect(&side);
}

void MoveTo(std::int16_t h, std::int16_t v) {
    // Point takes the vertical coordinate first.
    if (PortDrawState* state = GetPortDrawState(CurrentPort())) state->pen = Point{v, h};
}

void GetPen(Point* pen) {
    if (pen == nullptr) return;
    PortDrawState* state = GetPortDrawState(CurrentPort());
    *pen = state != nullptr ? state->pen : Point{};
}

void TextFont(std::int16_t font) {
    if (PortDrawState* state = GetPortDrawState(CurrentPort())) state->txFont = font;
}

void TextSize(std::int16_t size) {
    if (PortDrawState* state = GetPortDrawState(CurrentPort())) state->txSize = size;
}

std::int16_t StringWidth(ConstStr255Param text) {
    PortDrawState* state = GetPortDrawState(CurrentPort());
    const QFont font = PortFont(state != nullptr ? *state : PortDrawState{});
    // A null text is measured as an empty one, so its width is 0.
    return static_cast<std::int16_t>(QFontMetrics(font).horizontalAdvance(CountedText(text)));
}

void DrawString(ConstStr255Param text) {
    GrafPtr port = CurrentPort();
    PortDrawState* state = GetPortDrawState(port);
    if (state == nullptr || text == nullptr) return;
    const QString words = CountedText(text);
    const QFont font = PortFont(*state);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(words);
    if (QImage* pixels = GetPortPixels(port)) {
        QPainter painter(pixels);
        painter.setClipRect(Drawable(port, *pixels));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(state->pen.h, state->pen.v, words);
        painter.end();
        // The baseline is at pen.v, so the area starts one ascent above it; the extra pixel each
        // way leaves room at the edges.
        const QRect area(state->pen.h, state->pen.v - metrics.ascent(), width + 1,
                         metrics.ascent() + metrics.descent() + 1);
        PortChanged(port, area.intersected(pixels->rect()));
    }
    // The pen moves on even when the port has no pixels, and stops at 32767 rather than wrapping
    // to a negative position.
    state->pen.h = static_cast<std::int16_t>(std::min(state->pen.h + width, 32767));
}

void BeginUpdate(WindowPtr window) {
    PortDrawState* state = GetPortDrawState(window);
    if (state == nullptr) return;
    // Nested updates only count: the outermost call alone takes the paint.
    if (++state->updateDepth > 1) return;
    HWND native = static_cast<HWND>(GetPortNativeWindow(window));
    // Without a native window the depth stays raised but no clip is set, so the whole port can be
    // drawn on and EndUpdate is still due.
    if (native == nullptr) return;
    PAINTSTRUCT paint;
    BeginPaint(native, &paint);
    UpdatesInProgress()[window] = paint;
    state->clipToUpdate = true;
    // rcPaint's right and bottom lie outside the area, while a QRect made of two points includes
    // both: 0 to 100 becomes 0 to 99, 100 pixels wide. An all-zero rcPaint gives an empty QRect,
    // so nothing gets drawn.
    state->updateClip = QRect(QPoint(paint.rcPaint.left, paint.rcPaint.top),
                              QPoint(paint.rcPaint.right - 1, paint.rcPaint.bottom - 1));
}

void EndUpdate(WindowPtr window) {
    PortDrawState* state = GetPortDrawState(window);
    if (state == nullptr || state->updateDepth == 0) return;
    if (--state->updateDepth > 0) return;
    // The gathered area is copied and the state reset first, so the report at the end is made with
    // the update already closed.
    const QRect drawn = state->updateDrawn;
    state->updateDrawn = QRect();
    state->clipToUpdate = false;
    state->updateClip = QRect();
    auto paint = UpdatesInProgress().find(window);
    if (paint != UpdatesInProgress().end()) {
        HWND native = static_cast<HWND>(GetPortNativeWindow(window));
        if (native != nullptr) EndPaint(native, &paint->second);
        UpdatesInProgress().erase(paint);
    }
    if (!drawn.isEmpty()) PortChanged(window, drawn);
}

void AlignWindow(WindowPtr /*window*/, bool /*front*/, const Rect* /*alignmentRect*/,
                 void* /*alignmentProc*/) {}

void SizeWindow(WindowPtr window, std::int16_t width, std::int16_t height, bool update) {
    HWND native = static_cast<HWND>(GetPortNativeWindow(window));
    if (native == nullptr || width < 0 || height < 0) return;
    RECT outer{}, client{};
    GetWindowRect(native, &outer);
    GetClientRect(native, &client);
    // SetWindowPos takes the outer size, so the frame's share is measured and added: outer 816 and
    // client 800 make 16, and a wanted width of 640 becomes 656.
    const int frameWidth = (outer.right - outer.left) - (client.right - client.left);
    const int frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    SetWindowPos(native, nullptr, 0, 0, width + frameWidth, height + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (update) InvalidateRect(native, nullptr, FALSE);
}
