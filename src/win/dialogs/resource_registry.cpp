// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/resource_registry.h"

#include <cstdlib>
#include <map>

#include "win/system_api.h"
#include "win/windows/window_system.h"

namespace {

// Keeps one table from module handle to the resources registered for it, and finds dialogs, menus
// and raw data in it by name. Registration, removal and lookup pass the handle through Resolve, so
// a null instance means the same module in all three. The table holds plain pointers and owns
// nothing: a module must outlive its registration, and the pointers the lookups return point into
// that module.
std::map<std::uintptr_t, const ResourceModule*>& Registry() {
    static std::map<std::uintptr_t, const ResourceModule*> modules;
    return modules;
}

HINSTANCE Resolve(HINSTANCE instance) { return instance ? instance : GetModuleHandleA(nullptr); }

}  // namespace

// An id packed into the pointer is tested for first, since such a pointer must not be read as
// text. "#12" gives id 12; the cast keeps 16 bits, so "#65537" gives id 1.
ResourceName ResourceName::FromArgument(LPCSTR name) {
    if (!name) return {};
    if (IS_INTRESOURCE(name)) return FromId(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    if (name[0] == '#') return FromId(static_cast<WORD>(std::strtoul(name + 1, nullptr, 10)));
    return FromText(name);
}

// Ids sort before texts, which compare by their UpperCased forms.
bool ResourceName::operator<(const ResourceName& other) const {
    if (text.empty() != other.text.empty()) return text.empty();
    if (text.empty()) return id < other.id;
    return UpperCased(text) < UpperCased(other.text);
}

// Built on operator< so that equality agrees with what the maps treat as one key.
bool ResourceName::operator==(const ResourceName& other) const {
    return !(*this < other) && !(other < *this);
}

// Registering again for the same instance replaces the earlier module.
void RegisterResourceModule(HINSTANCE instance, const ResourceModule* module) {
    Registry()[reinterpret_cast<std::uintptr_t>(Resolve(instance))] = module;
}

void UnregisterResourceModule(HINSTANCE instance) {
    Registry().erase(reinterpret_cast<std::uintptr_t>(Resolve(instance)));
}

const ResourceModule* FindResourceModule(HINSTANCE instance) {
    auto found = Registry().find(reinterpret_cast<std::uintptr_t>(Resolve(instance)));
    return found == Registry().end() ? nullptr : found->second;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* module = FindResourceModule(instance);
    if (!module || !name) return nullptr;
    auto found = module->dialogs.find(ResourceName::FromArgument(name));
    return found == module->dialogs.end() ? nullptr : &found->second;
}

const MenuTemplate* FindMenuTemplate(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* module = FindResourceModule(instance);
    if (!module || !name) return nullptr;
    auto found = module->menus.find(ResourceName::FromArgument(name));
    return found == module->menus.end() ? nullptr : &found->second;
}

const std::vector<std::uint8_t>* FindRawResource(HINSTANCE instance, const std::string& type,
                                                 const ResourceName& name) {
    const ResourceModule* module = FindResourceModule(instance);
    if (!module) return nullptr;
    auto ofType = module->raw.find(type);
    if (ofType == module->raw.end()) return nullptr;
    auto found = ofType->second.find(name);
    return found == ofType->second.end() ? nullptr : &found->second;
}
