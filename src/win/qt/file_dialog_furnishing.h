// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class QFileDialog;
class QSplitter;
class QWidget;

// What the open and save dialogs share beyond Qt's own file dialog, to sit
// well on a Linux desktop:
// - the desktop's places in the sidebar (see file_dialog_places.h);
// - labels with mnemonics (Alt+L look in, Alt+N name, Alt+T type) and
//   Ctrl+L to type a location into the name box;
// - nothing cut off: the folder's columns, the path box, the type list and
//   the sidebar sized to what they show, the dialog grown to hold them
//   (within the screen) whenever a folder is read;
// - the size it had when last closed, kept under the dialog's object name.
// Call once the dialog has its object name, options and name filters.
// `recentFiles`: what this program used recently, newest first (see
// RecentFilesOfThisProgram), whose folders join the places.
void FurnishFileDialog(QFileDialog& dialog, const std::vector<std::string>& recentFiles);

// How many recently used files the dialogs look at for their places.
inline constexpr std::size_t kRecentFilesLooked = 50;

// The dialog's splitter of sidebar and folder view, where extra panes go.
QSplitter* FileDialogSplitter(QFileDialog& dialog);

// Grows the dialog so that every column, box and list shows its whole text,
// within the available screen; never shrinks it.
void FitFileDialogToContent(QFileDialog& dialog);
