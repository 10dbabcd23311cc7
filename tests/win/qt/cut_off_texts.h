// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class QWidget;

// The texts that the visible widgets under `root` show cut off (elided or
// hidden past the edge of their box): line edits, combo boxes, labels that
// do not wrap, the column headers and the rows of item views (also those a
// scroll bar would have to reveal sideways). Each as "objectName: text".
std::vector<std::string> CutOffTexts(QWidget* root);
