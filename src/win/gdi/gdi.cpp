// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cstring>

#include "win/dialogs/dialog_units.h"
#include "win/gdi_api.h"
#include "win/windows/window_internal.h"

// Drawing on a window's surface through a device context.

namespace {

// Draws shapes, text and icons on a window's surface. Each drawing call works out the rectangle it
// touches and passes it with a callback to PaintThrough, which finds the window behind the device
// context, clips, and records the drawn bounds in the context. The setters and SelectObject only
// store state there for later calls; the text functions read their font and colours from it. Fonts
// and brushes live in the current WindowSystem's tables, keyed by handle value.
QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// A handle that names no font gives Qt's default font, so text can still be measured and drawn.
QFont ToQFont(HFONT handle) {
    QFont font;
    if (Font* described = LookUpFont(handle)) {
        font = QFont(QString::fromStdString(described->face));
        font.setPixelSize(described->pixelSize);
        font.setBold(described->bold);
    }
    return font;
}

// Runs `draw` with a painter on the surface of `dc`'s window, clipped to
// the device context, and keeps `touched` as what was drawn.
template <typename Draw>
bool PaintThrough(HDC handle, const QRect& touched, Draw draw) {
    DeviceContext* dc = LookUpDeviceContext(handle);
    if (!dc) return false;
    Window* window = LookUpWindow(dc->window);
    // Without a live window and a surface the callback never runs, and the caller reports failure.
    if (!window || window->surface.isNull()) return false;
    QPainter painter(&window->surface);
    // An empty clip region means no clipping here, not that everything is clipped away.
    if (!dc->clip.isEmpty()) painter.setClipRegion(dc->clip);
    draw(painter, *dc);
    // Only what can have reached the surface counts. The clip enters by its bounding box, so for
    // an irregular clip the area may be larger than the pixels changed.
    QRect area = touched.intersected(window->surface.rect());
    if (!dc->clip.isEmpty()) area = area.intersected(dc->clip.boundingRect());
    if (!area.isEmpty()) {
        // Grows the bounds to cover earlier drawing too: (0, 0, 10, 10) followed by (20, 5, 30,
        // 15) gives (0, 0, 30, 15).
        QRect bounds = dc->drewSomething ? QRect(dc->drawnBounds.left, dc->drawnBounds.top,
                                                 dc->drawnBounds.right - dc->drawnBounds.left,
                                                 dc->drawnBounds.bottom - dc->drawnBounds.top)
                                               .united(area)
                                         : area;
        // RECT's right and bottom are exclusive while QRect::right() and bottom() name the last
        // pixel, so they are computed from the width and height.
        dc->drawnBounds = {bounds.left(), bounds.top(), bounds.left() + bounds.width(),
                           bounds.top() + bounds.height()};
        dc->drewSomething = true;
    }
    return true;
}

}  // namespace

// Made on first use and shared by later callers.
HFONT DialogFont() {
    static std::uintptr_t cached = 0;
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    // The static value can outlive the WindowSystem it came from, so it is used only while the
    // current system has a font under it; otherwise a new font is made.
    if (cached && system->fonts.count(cached)) return HandleFromValue<HFONT>(cached);
    auto font = std::make_unique<Font>();
    font->face = InstalledFaceFor("MS Sans Serif");
    font->pixelSize = PixelSizeForPoints(8);
    cached = system->NewHandleValue();
    system->fonts[cached] = std::move(font);
    return HandleFromValue<HFONT>(cached);
}

DWORD GetSysColor(int index) { return SystemColor(index); }

// A system colour's brush is its index plus one, so that index 0 does not become a null handle.
// Nothing is allocated.
HBRUSH GetSysColorBrush(int index) {
    return HandleFromValue<HBRUSH>(static_cast<std::uintptr_t>(index + 1));
}

// The brush stays in the system's table until DeleteObject removes it.
HBRUSH CreateSolidBrush(COLORREF color) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    auto value = system->NewHandleValue();
    system->brushes[value] = std::make_unique<Brush>(Brush{color});
    return HandleFromValue<HBRUSH>(value);
}

BOOL DeleteObject(HGDIOBJ object) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system || !object) return FALSE;
    auto value = ValueOfHandle(object);
    if (system->brushes.erase(value)) return TRUE;
    // The shared dialog font is refused, since other holders of its handle would lose their font.
    if (value != ValueOfHandle(DialogFont()) && system->fonts.erase(value)) return TRUE;
    return FALSE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    COLORREF color;
    // BrushColor fills in `color` and answers false for a handle it cannot resolve; nothing is
    // drawn then.
    if (!rect || !BrushColor(brush, color)) return 0;
    QRect area = ToQRect(*rect);
    return PaintThrough(
               dc, area,
               [&](QPainter& painter, DeviceContext&) { painter.fillRect(area, ToQColor(color)); })
               ? 1
               : 0;
}

// Draws a border one pixel wide just inside the rectangle. The whole rectangle is still recorded
// as touched, its interior included.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    COLORREF color;
    if (!rect || !BrushColor(brush, color)) return 0;
    QRect area = ToQRect(*rect);
    return PaintThrough(
               dc, area,
               [&](QPainter& painter, DeviceContext&) {
                   // Tested inside the callback, so an empty rectangle draws nothing yet still
                   // succeeds when the context is valid.
                   if (area.width() <= 0 || area.height() <= 0) return;
                   QColor qcolor = ToQColor(color);
                   painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), qcolor);
                   // QRect::bottom() is the last row inside: for a top of 0 and a height of 10
                   // this fills row 9.
                   painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), qcolor);
                   painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), qcolor);
                   painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), qcolor);
               })
               ? 1
               : 0;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT) {
    if (!rect) return FALSE;
    QRect area = ToQRect(*rect);
    // A sunken edge is dark at the top and left and light at the bottom and right; other edges get
    // the reverse.
    bool sunken = (edge & BDR_SUNKENOUTER) != 0;
    return PaintThrough(
               dc, area,
               [&](QPainter& painter, DeviceContext&) {
                   if (area.width() <= 0 || area.height() <= 0) return;
                   QColor dark = ToQColor(SystemColor(COLOR_BTNSHADOW));
                   QColor light = ToQColor(SystemColor(COLOR_BTNHIGHLIGHT));
                   QColor topLeft = sunken ? dark : light;
                   QColor bottomRight = sunken ? light : dark;
                   painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), topLeft);
                   painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), topLeft);
                   // Drawn after the top and left lines, so the bottom-left and top-right corner
                   // pixels take the bottom and right colour.
                   painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1),
                                    bottomRight);
                   painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), bottomRight);
               })
               ? TRUE
               : FALSE;
}

// Answers the previous colour so that the caller can put it back; 0xFFFFFFFF (CLR_INVALID) marks
// failure.
COLORREF SetTextColor(HDC handle, COLORREF color) {
    DeviceContext* dc = LookUpDeviceContext(handle);
    if (!dc) return 0xFFFFFFFF;
    COLORREF old = dc->textColor;
    dc->textColor = color;
    return old;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    DeviceContext* dc = LookUpDeviceContext(handle);
    if (!dc) return 0xFFFFFFFF;
    COLORREF old = dc->backColor;
    dc->backColor = color;
    return old;
}

// Modes other than TRANSPARENT are stored as opaque. 0 means failure, as neither mode has that
// value.
int SetBkMode(HDC handle, int mode) {
    DeviceContext* dc = LookUpDeviceContext(handle);
    if (!dc) return 0;
    int old = dc->transparentText ? TRANSPARENT : OPAQUE;
    dc->transparentText = mode == TRANSPARENT;
    return old;
}

// The handle does not say what kind of object it is, so it is tried as a font and then as a brush.
// The answer is the former object of the same kind, which the caller can select again to restore
// it.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = LookUpDeviceContext(handle);
    if (!dc || !object) return nullptr;
    HFONT font = reinterpret_cast<HFONT>(object);
    if (LookUpFont(font)) {
        HGDIOBJ old = AsGdiObject(dc->font);
        dc->font = font;
        return old;
    }
    HBRUSH brush = reinterpret_cast<HBRUSH>(object);
    COLORREF color;
    if (BrushColor(brush, color)) {
        HGDIOBJ old = AsGdiObject(dc->brush);
        dc->brush = brush;
        return old;
    }
    return nullptr;
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
    DeviceContext* dc = LookUpDeviceContext(handle);
    if (!dc || !text) return FALSE;
    QString string = QString::fromLatin1(text, length);
    QFont font = ToQFont(dc->font);
    QFontMetrics metrics(font);
    // The text's advance width by the font's height: this is both the background filled in opaque
    // mode and the area recorded as drawn.
    QRect area(x, y, metrics.horizontalAdvance(string), metrics.height());
    return PaintThrough(handle, area,
                        [&](QPainter& painter, DeviceContext& context) {
                            if (!context.transparentText)
                                painter.fillRect(area, ToQColor(context.backColor));
                            painter.setFont(font);
                            painter.setPen(ToQColor(context.textColor));
                            // `y` is the top of the text, but QPainter draws from the baseline.
                            // With y at 20 and an ascent of 11 the baseline is at 31.
                            painter.drawText(x, y + metrics.ascent(), string);
                        })
               ? TRUE
               : FALSE;
}

int DrawTextA(HDC handle, LPCSTR text, int length, RECT* rect, UINT format) {
    DeviceContext* dc = LookUpDeviceContext(handle);
    if (!dc || !text || !rect) return 0;
    // A negative length means the text ends at its terminator.
    if (length < 0) length = static_cast<int>(std::strlen(text));
    QString string = QString::fromLatin1(text, length);
    if (!(format & DT_NOPREFIX)) {
        // '&' marks a mnemonic and is not drawn; "&&" draws one '&'.
        QString plain;
        for (int i = 0; i < string.size(); ++i) {
            // Skips the marker and keeps the character after it: "Save &As" becomes "Save As" and
            // "A && B" becomes "A & B". A lone '&' at the very end has nothing to mark and is
            // kept.
            if (string[i] == '&' && i + 1 < string.size()) ++i;
            plain += string[i];
        }
        string = plain;
    }
    QFont font = ToQFont(dc->font);
    QFontMetrics metrics(font);
    QRect area = ToQRect(*rect);
    // Left, top and a single line are the defaults. DT_CENTER wins when DT_RIGHT is given as well.
    int flags = Qt::TextSingleLine;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_VCENTER)
        flags |= Qt::AlignVCenter;
    else
        flags |= Qt::AlignTop;
    // Wrapping needs the single-line flag taken away, as that flag makes Qt treat line breaks as
    // spaces.
    if (format & DT_WORDBREAK) flags = (flags & ~Qt::TextSingleLine) | Qt::TextWordWrap;
    PaintThrough(handle, area, [&](QPainter& painter, DeviceContext& context) {
        painter.setFont(font);
        painter.setPen(ToQColor(context.textColor));
        painter.drawText(area, flags, string);
    });
    return metrics.height();
}

// Measures with the context's selected font and draws nothing, so no surface is needed. An '&' is
// counted like other characters, unlike in DrawTextA.
BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, SIZE* size) {
    DeviceContext* dc = LookUpDeviceContext(handle);
    if (!dc || !text || !size) return FALSE;
    QFontMetrics metrics(ToQFont(dc->font));
    size->cx = metrics.horizontalAdvance(QString::fromLatin1(text, length));
    size->cy = metrics.height();
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON handle) {
    Icon* icon = LookUpIcon(handle);
    if (!icon) return FALSE;
    // The icon is drawn unscaled, so its large image's size is also the area touched.
    QRect area(x, y, icon->large.width(), icon->large.height());
    return PaintThrough(
               dc, area,
               [&](QPainter& painter, DeviceContext&) { painter.drawImage(x, y, icon->large); })
               ? TRUE
               : FALSE;
}
