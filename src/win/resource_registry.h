// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/resource_types.h"
#include "win/win_types.h"

// The modules whose resources the layer can load, by module handle. The
// program's own tables live above this layer and register themselves at
// start (resources/app_resources.h); the loaders (LoadMenuA,
// LoadAcceleratorsA, LoadStringA, LoadIconA, the dialog calls) look here.
// The registry is the process's, like the loaded images it stands for, and
// outlives any DesktopScope.

// Makes `module`'s resources loadable under `instance`; a later call for the
// same instance replaces the earlier one. `module` must outlive its use.
void RegisterResourceModule(HINSTANCE instance, const ResourceModule* module);
void UnregisterResourceModule(HINSTANCE instance);

// The module registered for `instance`; nullptr when there is none. A null
// instance means the program's own (GetModuleHandleA(nullptr)).
const ResourceModule* FindResourceModule(HINSTANCE instance);

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name);
const MenuTemplate* FindMenuTemplate(HINSTANCE instance, LPCSTR name);

// A raw resource of `type` ("PICT", "STR#", "DLOG" ...); nullptr when absent.
const std::vector<std::uint8_t>* FindRawResource(HINSTANCE instance, const std::string& type,
                                                 const ResourceName& name);
