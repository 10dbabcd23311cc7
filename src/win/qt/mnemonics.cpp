// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/mnemonics.h"

// Works on the escaped text, so pairs are skipped whole: "R&D" with "r" taken becomes "R&&&D", and
// `taken` becomes "rd". Passing one `taken` through several calls keeps their letters distinct.
QString WithMnemonic(const QString& label, QString& taken) {
    QString escaped = label;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        if (c == QLatin1Char('&')) {
            ++i;  // the pair of an escaped '&'
            continue;
        }
        if (!c.isLetterOrNumber() || taken.contains(c.toLower())) continue;
        taken += c.toLower();
        escaped.insert(i, QLatin1Char('&'));
        return escaped;
    }
    return escaped;
}

QString FieldLabel(const QString& label) {
    QString text = label.trimmed();
    while (text.endsWith(QLatin1Char(':'))) text.chop(1);
    // The second trim drops a space before the colon: "Rate :" gives "Rate:".
    return text.trimmed() + QLatin1Char(':');
}
