// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/control_painter.h"

#include <QFrame>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include "win/qt/qt_text.h"
#include "win/win_styles.h"

namespace {

QPalette PaletteFor(const ControlLook& look, const QWidget& styleSource) {
    QPalette palette = styleSource.palette();
    if (!look.enabled) palette.setCurrentColorGroup(QPalette::Disabled);
    return palette;
}

QStyle::State EnabledState(const ControlLook& look) {
    return look.enabled ? QStyle::State_Enabled : QStyle::State_None;
}

void PaintStaticText(QPainter& painter, const ControlLook& look, const QRect& client,
                     const QWidget& styleSource) {
    // No background of its own: the text stands on its dialog, as the
    // style's labels do.
    const DWORD type = look.style & SS_TYPEMASK;
    // The type is a number in the low style bits, not a set of flags, so it is masked and compared
    // whole. Types other than centre and right end up left-aligned.
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    flags |= type == SS_CENTER  ? Qt::AlignHCenter
             : type == SS_RIGHT ? Qt::AlignRight
                                : Qt::AlignLeft;
    // With the mnemonic flag "&Open" is drawn as "Open" with the O as its mnemonic; under
    // SS_NOPREFIX the ampersand stays in the text as a character.
    if (!(look.style & SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    painter.setFont(look.font);
    styleSource.style()->drawItemText(&painter, client, flags, PaletteFor(look, styleSource),
                                      look.enabled, QtText(look.text), QPalette::WindowText);
}

// Black, gray and white stand for the window-frame, shadow and window
// colours of the platform; the style's palette has them as window text,
// dark and base.
QColor StaticColour(DWORD type, const QPalette& palette) {
    // palette.color(role) reads the palette's current group, so a palette from PaletteFor yields
    // the disabled shades for a disabled control.
    switch (type) {
        case SS_BLACKRECT:
        case SS_BLACKFRAME:
            return palette.color(QPalette::WindowText);
        case SS_GRAYRECT:
        case SS_GRAYFRAME:
            return palette.color(QPalette::Dark);
        default:
            return palette.color(QPalette::Base);
    }
}

void PaintStaticFrame(QPainter& painter, const ControlLook& look, const QRect& client,
                      const QWidget& styleSource) {
    const DWORD type = look.style & SS_TYPEMASK;
    const QPalette palette = PaletteFor(look, styleSource);
    const QColor colour = StaticColour(type, palette);
    // Relies on the three rectangle types being consecutive (4 to 6 on the platform).
    // SS_BLACKFRAME, 7, falls past the test and is outlined below.
    if (type >= SS_BLACKRECT && type <= SS_WHITERECT) {
        painter.fillRect(client, colour);
        return;
    }
    QStyleOptionFrame frame;
    frame.initFrom(&styleSource);
    frame.rect = client;
    frame.palette = palette;
    // The option has no field for a line colour, so it travels as WindowText. This sets the role
    // in every colour group, and only in the option's own copy.
    frame.palette.setColor(QPalette::WindowText, colour);
    frame.lineWidth = 1;
    frame.frameShape = QFrame::Box;
    frame.state = EnabledState(look);
    styleSource.style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, &styleSource);
}

void PaintPushButton(QPainter& painter, const ControlLook& look, const QRect& client,
                     const QWidget& styleSource) {
    QStyleOptionButton button;
    button.initFrom(&styleSource);
    button.rect = client;
    button.text = QtText(look.text);
    button.palette = PaletteFor(look, styleSource);
    // Assigned, not or-ed: initFrom copied the state of `styleSource`, whose own focus or hover
    // must not show on this control.
    button.state =
        EnabledState(look) | (look.pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    if (look.focused) button.state |= QStyle::State_HasFocus;
    if ((look.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        button.features |= QStyleOptionButton::DefaultButton;
    // The option carries font metrics but no font; the style writes the caption with the painter's
    // font.
    painter.setFont(look.font);
    styleSource.style()->drawControl(QStyle::CE_PushButton, &button, &painter, &styleSource);
}

void PaintProgressBar(QPainter& painter, const ControlLook& look, const QRect& client,
                      const QWidget& styleSource) {
    QStyleOptionProgressBar bar;
    bar.initFrom(&styleSource);
    bar.rect = client;
    bar.palette = PaletteFor(look, styleSource);
    bar.state = EnabledState(look);
    if (!(look.style & PBS_VERTICAL)) bar.state |= QStyle::State_Horizontal;
    bar.textVisible = false;
    // The range goes through unshifted: low 50, high 150 and position 75 show a quarter full.
    // Equal or reversed limits take the other branch.
    if (look.high > look.low) {
        bar.minimum = look.low;
        bar.maximum = look.high;
        bar.progress = look.position;
    } else {
        // An empty range shows an empty bar; to the style, 0..0 would mean
        // an operation of unknown length, drawn as a moving busy bar.
        bar.minimum = 0;
        bar.maximum = 1;
        bar.progress = 0;
    }
    styleSource.style()->drawControl(QStyle::CE_ProgressBar, &bar, &painter, &styleSource);
}

}  // namespace

bool PaintControl(QPainter& painter, const ControlLook& look, const QRect& client,
                  const QWidget& styleSource) {
    // Helpers change the painter's font, so the caller's settings are saved here. Keep the cases
    // free of early returns, or the matching restore is skipped.
    painter.save();
    // Starts as true and the switch has no default, so a new ControlKind needs a case of its own
    // to be reported correctly.
    bool painted = true;
    switch (look.kind) {
        case ControlKind::kStaticText:
            PaintStaticText(painter, look, client, styleSource);
            break;
        case ControlKind::kStaticFrame:
            PaintStaticFrame(painter, look, client, styleSource);
            break;
        case ControlKind::kPushButton:
            PaintPushButton(painter, look, client, styleSource);
            break;
        case ControlKind::kProgressBar:
            PaintProgressBar(painter, look, client, styleSource);
            break;
        case ControlKind::kStaticIcon:
        case ControlKind::kOther:
            painted = false;
            break;
    }
    painter.restore();
    return painted;
}
