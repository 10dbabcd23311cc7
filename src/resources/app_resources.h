#pragma once

#include "win/resource_types.h"

// The program's resources, compiled into it: the menu and accelerator table
// MORVALEN, dialogs 101 (import progress) and 103 (About), strings 1, 2000
// and 2001, and icons 101 and 102. The movie engine's own resources (dialog
// 1000, string list 1001, picture 128) join the same module as raw
// resources when that layer brings them.

// Resource numbers and names.
inline constexpr const char* kMainMenuName = "MORVALEN";
inline constexpr unsigned kImportProgressDialogId = 101;
inline constexpr unsigned kAboutDialogId = 103;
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
