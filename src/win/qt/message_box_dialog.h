// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/prompter.h"

class QWidget;

// MessageBoxA on the screen: the text, the caption, the buttons, icon and
// default button its MB_ flags ask for. Shows the box modally over `owner`
// (none: over no window) and answers the button pressed (IDOK, IDYES ...).
// Escape answers IDCANCEL where there is a Cancel button, and IDOK for a
// box with the single OK button; Yes/No and Abort/Retry/Ignore boxes cannot
// be dismissed without a choice, as on the platform.
int RunMessageBox(QWidget* owner, const MessageBoxQuestion& question);
