// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "win/win_types.h"

// The shapes of the resources a program carries: menus, accelerator
// tables, dialog templates, strings and icons, plus raw typed resources
// for other layers. A program describes its resources in these tables
// and registers them for its module handle (win/resource_registry.h).

// A resource is named by a number or by a text (compared without case).
struct ResourceName {
    WORD id = 0;       // used when text is empty
    std::string text;  // upper-cased when compared

    static ResourceName FromId(WORD id) { return ResourceName{id, {}}; }
    static ResourceName FromText(std::string text) { return ResourceName{0, std::move(text)}; }
    // From a name as the program passes it: MAKEINTRESOURCEA or text; "#123"
    // means the number 123.
    static ResourceName FromArgument(LPCSTR name);
    bool operator<(const ResourceName& other) const;
    bool operator==(const ResourceName& other) const;
};

// One menu entry: a command item, a separator or a popup with its items.
struct MenuItemTemplate {
    std::string text;                     // with '&' before the mnemonic and "\t" before a key hint
    UINT id = 0;                          // command number; 0 for separators and popups
    UINT flags = 0;                       // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED ...
    std::vector<MenuItemTemplate> items;  // a popup's entries
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items;  // the menu bar's popups and items
};

struct AcceleratorTemplate {
    std::vector<ACCEL> entries;
};

// One control of a dialog template; positions and sizes in dialog units.
struct DialogItemTemplate {
    std::string className;  // "STATIC", "BUTTON", "msctls_progress32" ...
    std::string text;       // "#101" names icon 101 for an SS_ICON static
    WORD id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    std::string caption;
    std::string fontName;  // with DS_SETFONT; "MS Sans Serif" is mapped to an installed face
    WORD pointSize = 8;
    std::vector<DialogItemTemplate> items;
};

// An icon: pictures in the XPM text form, one per size.
struct IconTemplate {
    const char* const* large = nullptr;  // 32 x 32
    const char* const* small = nullptr;  // 16 x 16; the large one scaled when absent
};

// Everything a module carries. Raw resources are kept by type name and
// resource name for layers with resources of their own kinds.
struct ResourceModule {
    std::map<ResourceName, MenuTemplate> menus;
    std::map<ResourceName, AcceleratorTemplate> accelerators;
    std::map<ResourceName, DialogTemplate> dialogs;
    std::map<UINT, std::string> strings;
    std::map<ResourceName, IconTemplate> icons;
    std::map<std::string, std::map<ResourceName, std::vector<std::uint8_t>>> raw;
};
