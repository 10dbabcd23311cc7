// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/resource_types.h"

// The program's resources, compiled into it: the menu and accelerator table
// MORVALEN, dialogs 101 (import progress) and 103 (About), strings 1, 2000
// and 2001, and icons 101 and 102. Registering them also registers the
// movie engine's resources of the progress window (dialog 1000, string
// list 1001, picture 128; resources/progress_window_resources.h).

// Resource numbers and names.
inline constexpr const char* kMainMenuName = "MORVALEN";
inline constexpr unsigned kImportProgressDialogId = 101;
inline constexpr unsigned kAboutDialogId = 103;
// The About box's width in dialog units (its texts set it; see AboutDialog).
inline constexpr short kAboutDialogWidth = 200;
inline constexpr unsigned kProgramIconId = 101;
inline constexpr unsigned kMovieIconId = 102;
inline constexpr unsigned kAppTitleStringId = 1;
inline constexpr unsigned kSaveBeforeClosingStringId = 2000;
inline constexpr unsigned kSaveBeforeQuittingStringId = 2001;

// The tables themselves.
const ResourceModule& ApplicationResources();

// Makes them loadable under the program's module handle
// (GetModuleHandleA(nullptr)). Called once at start, before the first
// window class is registered.
void RegisterApplicationResources();
