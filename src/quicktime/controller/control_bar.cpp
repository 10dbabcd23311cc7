// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/controller/control_bar.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

#include "quicktime/controller/controller_actions.h"

namespace {

// Lays out, hit-tests and paints the movie controller's bar, and paints the badge. LayoutBar
// shares the width among the buttons and leaves the rest to the slider; HitBar and DrawBar work
// from that same layout, so clicks land on what is drawn, and a part without room is left with an
// empty rectangle. TimeToSliderX and SliderXToTime convert between times and pixels over the span
// from SliderLeft to SliderRight. Nothing is kept between calls: the layout and the look are
// passed in each time.
Rect Span(const Rect& bar, int left, int right) {
    return Rect{bar.top, static_cast<std::int16_t>(left), bar.bottom,
                static_cast<std::int16_t>(right)};
}

QRect Q(const Rect& r) { return ToQRect(r); }

// Box and cone are the same either way; muted only leaves out the line to the right of the cone.
void DrawSpeaker(QPainter& painter, const QRect& r, bool muted) {
    const int x = r.left() + 3, y = r.top() + 4;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBarIcon));
    painter.drawRect(x, y + 2, 3, 4);
    painter.drawPolygon(QPolygon(
        {QPoint(x + 3, y + 2), QPoint(x + 7, y - 1), QPoint(x + 7, y + 9), QPoint(x + 3, y + 6)}));
    if (!muted) {
        painter.setPen(QColor(kBarIcon));
        painter.drawLine(x + 9, y + 1, x + 9, y + 7);
    }
}

// Two bars while playing, a triangle pointing right while stopped.
void DrawPlayPause(QPainter& painter, const QRect& r, bool playing) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBarIcon));
    const int x = r.left() + 5, y = r.top() + 3;
    if (playing) {
        painter.drawRect(x, y, 2, 10);
        painter.drawRect(x + 5, y, 2, 10);
    } else {
        painter.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 7, y + 5), QPoint(x, y + 10)}));
    }
}

void DrawStep(QPainter& painter, const QRect& r, bool forward) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBarIcon));
    const int y = r.top() + 4;
    if (forward) {
        const int x = r.left() + 4;
        painter.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 5, y + 4), QPoint(x, y + 8)}));
        painter.drawRect(x + 6, y, 2, 9);
    } else {
        const int x = r.left() + 4;
        painter.drawRect(x, y, 2, 9);
        painter.drawPolygon(
            QPolygon({QPoint(x + 8, y), QPoint(x + 3, y + 4), QPoint(x + 8, y + 8)}));
    }
}

void DrawGrow(QPainter& painter, const QRect& r) {
    painter.setPen(QColor(kBarIcon));
    // Three parallel diagonals across the bottom right corner, each longer and farther from the
    // corner than the one before.
    for (int d = 4; d <= 12; d += 4)
        painter.drawLine(r.right() - d, r.bottom() - 1, r.right() - 1, r.bottom() - d);
}

void DrawSlider(QPainter& painter, const BarLayout& layout, const BarLook& look) {
    const QRect slider = Q(layout.slider);
    painter.fillRect(slider.adjusted(0, 1, 0, 0), QColor(kBarFace));  // below the bar's top line
    const int left = SliderLeft(layout), right = SliderRight(layout);
    // Too narrow for the thumb to move: only the background is painted.
    if (right <= left) return;
    const QRect groove(left, slider.top() + 5, right - left, 6);
    painter.fillRect(groove, QColor(kSliderGroove));
    // Painted after the groove and before the thumb, so the thumb stays visible on top of it. A
    // selection too short to cover a pixel still gets a band 1 pixel wide.
    if (look.selectionDuration > 0 && look.duration > 0) {
        const int a = TimeToSliderX(layout, look.selectionStart, look.duration);
        const int b =
            TimeToSliderX(layout, look.selectionStart + look.selectionDuration, look.duration);
        painter.fillRect(QRect(a, groove.top(), std::max(1, b - a), groove.height()),
                         QColor(kSelectionBand));
    }
    const int x = TimeToSliderX(layout, look.time, look.duration);
    painter.fillRect(QRect(x - kThumbWidth / 2, slider.top() + 3, kThumbWidth, 10),
                     QColor(kThumbFace));
}

}  // namespace

// Parts claim room in the order below, so in a narrow bar the later ones go without. With all
// parts wanted, a bar 5 buttons wide gives one each to speaker, play and grow box, and the slider
// gets the last two; at 6 wide the step buttons fit as well and the slider keeps one.
BarLayout LayoutBar(const Rect& bar, std::int32_t flags, bool growBox) {
    BarLayout layout;
    layout.bar = bar;
    int left = bar.left;
    int right = bar.right;
    if (!(flags & mcFlagSuppressSpeakerButton) && right - left >= kButtonWidth) {
        layout.speaker = Span(bar, left, left + kButtonWidth);
        left += kButtonWidth;
    }
    if (right - left >= kButtonWidth) {
        layout.play = Span(bar, left, left + kButtonWidth);
        left += kButtonWidth;
    }
    if (growBox && right - left >= kButtonWidth) {
        layout.grow = Span(bar, right - kButtonWidth, right);
        right -= kButtonWidth;
    }
    // Asks for three widths though the buttons take two, so that at least one is left for the
    // slider.
    if (!(flags & mcFlagSuppressStepButtons) && right - left >= 3 * kButtonWidth) {
        layout.stepForward = Span(bar, right - kButtonWidth, right);
        layout.stepBack = Span(bar, right - 2 * kButtonWidth, right - kButtonWidth);
        right -= 2 * kButtonWidth;
    }
    if (right > left) layout.slider = Span(bar, left, right);
    return layout;
}

// The order of the tests does not matter, as LayoutBar gives out strips that do not overlap.
// PtInRect leaves out the right edge, so a point on a shared border belongs to the part on its
// right.
BarPart HitBar(const BarLayout& layout, Point point) {
    if (PtInRect(point, &layout.speaker)) return BarPart::kSpeaker;
    if (PtInRect(point, &layout.play)) return BarPart::kPlay;
    if (PtInRect(point, &layout.slider)) return BarPart::kSlider;
    if (PtInRect(point, &layout.stepBack)) return BarPart::kStepBack;
    if (PtInRect(point, &layout.stepForward)) return BarPart::kStepForward;
    if (PtInRect(point, &layout.grow)) return BarPart::kGrowBox;
    return BarPart::kNone;
}

// The thumb is centred on its position, so both ends stay half a thumb and one pixel inside the
// slider. Were the thumb 8 wide, a slider from 40 to 200 would have positions 45 to 195.
int SliderLeft(const BarLayout& layout) { return layout.slider.left + kThumbWidth / 2 + 1; }

int SliderRight(const BarLayout& layout) { return layout.slider.right - kThumbWidth / 2 - 1; }

// Times outside the movie go to the nearest end. With positions 45 to 195 and a duration of 600,
// time 300 gives 45 + 300 * 150 / 600 = 120. The product is taken in long long, since it can
// exceed 32 bits.
int TimeToSliderX(const BarLayout& layout, TimeValue time, TimeValue duration) {
    const int left = SliderLeft(layout), right = SliderRight(layout);
    if (duration <= 0 || right <= left) return left;
    const long long t = std::clamp<long long>(time, 0, duration);
    return left + static_cast<int>(t * (right - left) / duration);
}

// The way back, with `x` held within the slider's positions. Adding half the divisor rounds to the
// nearest time: over 150 pixels and a duration of 100, offset 1 gives (100 + 75) / 150 = 1, where
// plain division would give 0.
TimeValue SliderXToTime(const BarLayout& layout, int x, TimeValue duration) {
    const int left = SliderLeft(layout), right = SliderRight(layout);
    if (duration <= 0 || right <= left) return 0;
    const long long offset = std::clamp(x, left, right) - left;
    return static_cast<TimeValue>((offset * duration + (right - left) / 2) / (right - left));
}

// Answers the rectangle it painted. `sliderOnly` leaves the buttons as they are, which is enough
// when only the time or the selection has changed.
QRect DrawBar(QImage& pixels, const BarLayout& layout, const BarLook& look, bool sliderOnly) {
    QPainter painter(&pixels);
    if (sliderOnly) {
        DrawSlider(painter, layout, look);
        return Q(layout.slider);
    }
    const QRect bar = Q(layout.bar);
    painter.fillRect(bar, QColor(kBarFace));
    painter.setPen(QColor(kBarIcon));
    painter.drawLine(bar.left(), bar.top(), bar.right(), bar.top());
    if (!EmptyRect(&layout.speaker)) DrawSpeaker(painter, Q(layout.speaker), look.muted);
    if (!EmptyRect(&layout.play)) DrawPlayPause(painter, Q(layout.play), look.playing);
    if (!EmptyRect(&layout.slider)) DrawSlider(painter, layout, look);
    if (!EmptyRect(&layout.stepBack)) DrawStep(painter, Q(layout.stepBack), false);
    if (!EmptyRect(&layout.stepForward)) DrawStep(painter, Q(layout.stepForward), true);
    if (!EmptyRect(&layout.grow)) DrawGrow(painter, Q(layout.grow));
    return bar;
}

// The mark is a triangle pointing right. A quarter of the width is the inset on all sides, top and
// bottom too: 8 pixels for a box 32 wide.
void DrawBadge(QImage& pixels, const Rect& box) {
    QPainter painter(&pixels);
    const QRect r = Q(box);
    painter.fillRect(r, QColor(kBadgeFace));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBadgeMark));
    const int inset = r.width() / 4;
    const QPoint mark[] = {{r.left() + inset, r.top() + inset},
                           {r.right() - inset, r.center().y()},
                           {r.left() + inset, r.bottom() - inset}};
    painter.drawPolygon(mark, 3);
}
