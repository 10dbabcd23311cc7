// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/app_resources.h"

#include <string>

#include "resources/app_icons.h"
#include "resources/program_version.h"
#include "resources/progress_window_resources.h"
#include "win/dialog_api.h"
#include "win/resource_registry.h"
#include "win/system_api.h"
#include "win/win_styles.h"

namespace {

// A pop-up entry carries its children in the nested list and 0 as its own number. The numbers of
// the leaf entries are the ones in shell/command_numbers.h, so the two have to change together.
MenuTemplate MainMenu() {
    MenuTemplate menu;
    menu.items = {
        {"File", 0, MF_POPUP, {{"Import", 40002, 0, {}}, {"Export", 40003, 0, {}}}},
        {"&Help", 0, MF_POPUP, {{"&About", 1401, 0, {}}}},
    };
    return menu;
}

AcceleratorTemplate MainAccelerators() {
    // FVIRTKEY makes the character a key code, so letters have to be capitals: 'N' is the code of
    // the N key, while 'n' would stand for another key.
    const BYTE ctrl = FVIRTKEY | FCONTROL;
    return AcceleratorTemplate{{
        {ctrl, 'N', 33025},
        {ctrl, 'O', 33026},
        {ctrl, 'W', 33027},
        {ctrl, 'S', 33028},
        {ctrl, 'Z', 33281},
        {ctrl, 'X', 33283},
        {ctrl, 'C', 33284},
        {ctrl, 'V', 33285},
        {ctrl, 'A', 33288},
        {ctrl, 'B', 33289},
        {ctrl, 'Q', 33031},
        {ctrl, '1', 33537},
        {ctrl, '2', 33538},
        {ctrl, '3', 33539},
    }};
}

// A pop-up with caption, system menu and dialog frame, hidden at creation.
constexpr DWORD kDialogStyle = 0x80C800C0;

// Positions and sizes are dialog units, which scale with the font named here, so another font or
// point size resizes the box and its items together.
DialogTemplate ImportProgressDialog() {
    DialogTemplate dialog;
    dialog.style = kDialogStyle;
    dialog.x = 0;
    dialog.y = 0;
    dialog.cx = 273;
    dialog.cy = 33;
    dialog.caption = "Importing...";
    dialog.fontName = "MS Sans Serif";
    dialog.pointSize = 8;
    dialog.items = {
        {kStaticClass, "", 1000, 0x50020000, 0, 5, 3, 88, 8},
        {kStaticClass, "", 1001, 0x50001007, 0, 8, 17, 252, 10},
    };
    return dialog;
}

// The About box keeps its rows: the program and version, the icon beside
// two lines that say where to turn (the program has no web address or
// mail box of its own: its licence, and its --help), the year and holder
// of the rights, the OK button. Its texts are wider than the classic
// 8-point face of the platform; the dialog is widened so each stays on its
// one line.
DialogTemplate AboutDialog() {
    constexpr DWORD text = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX;
    constexpr WORD noId = 0xFFFF;
    static const std::string rights = std::string("(c) ") + kCopyrightYear + " " + kRightsHolder;
    DialogTemplate dialog;
    dialog.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dialog.cx = kAboutDialogWidth;
    dialog.cy = 97;
    dialog.caption = "About Kazmo Clip Converter";
    dialog.fontName = "MS Sans Serif";
    dialog.pointSize = 8;
    const short middle = kAboutDialogWidth / 2;
    dialog.items = {
        {kStaticClass, "Kazmo Clip Converter v1.0", noId, text, 0, 42, 16, 130, 8},
        {kStaticClass, "#101", noId, WS_CHILD | WS_VISIBLE | SS_ICON, 0, 15, 32, 21, 20},
        {kStaticClass, "Licence: GNU GPL 3 or later", noId, text, 0, 50, 32, 140, 8},
        {kStaticClass, "Help: run it with --help", noId, text, 0, 49, 46, 140, 8},
        {kStaticClass, rights, noId, text, 0, 12, 59, kAboutDialogWidth - 24, 8},
        {kButtonClass, "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
         static_cast<short>(middle - 25), 72, 50, 14},
    };
    return dialog;
}

ResourceModule MakeApplicationResources() {
    ResourceModule module;
    // Menu and accelerator table share one name, as dialog 101 and icon 101 share a number; the
    // separate maps keep them apart.
    module.menus[ResourceName::FromText(kMainMenuName)] = MainMenu();
    module.accelerators[ResourceName::FromText(kMainMenuName)] = MainAccelerators();
    module.dialogs[ResourceName::FromId(kImportProgressDialogId)] = ImportProgressDialog();
    module.dialogs[ResourceName::FromId(kAboutDialogId)] = AboutDialog();
    module.strings[kAppTitleStringId] = "Kazmo Clip Converter";
    // Each of the two questions holds one %s, so formatting it takes exactly one string argument.
    module.strings[kSaveBeforeClosingStringId] =
        "Do you want to save changes to the Morvalen document \"%s\" before closing it?";
    module.strings[kSaveBeforeQuittingStringId] =
        "Do you want to save changes to the document \"%s\" before quitting this application?";
    module.icons[ResourceName::FromId(kProgramIconId)] = {kProgramIconLarge, kProgramIconSmall};
    module.icons[ResourceName::FromId(kMovieIconId)] = {kMovieIconLarge, kMovieIconSmall};
    return module;
}

}  // namespace

const ResourceModule& ApplicationResources() {
    static const ResourceModule module = MakeApplicationResources();
    return module;
}

void RegisterApplicationResources() {
    RegisterResourceModule(GetModuleHandleA(nullptr), &ApplicationResources());
    RegisterProgressWindowResources();
}
