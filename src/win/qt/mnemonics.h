// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Mnemonics (Alt+letter) for labels whose words come from elsewhere (an
// exporter's own names for its settings).

// `label` with the mnemonic on its first letter or digit that `taken` does
// not hold yet, which is then added to `taken` (lower case). An '&' of the
// label itself stays a visible '&'. Without a free letter the label gets
// no mnemonic.
QString WithMnemonic(const QString& label, QString& taken);

// A field's label as the dialogs write them: ending in one colon.
QString FieldLabel(const QString& label);
