// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "quicktime/base/four_char_code.h"
#include "quicktime/base/service_status.h"
#include "quicktime/memory/handles.h"

// Components: a registry of descriptions with factories. A component is
// found by description (zero type, subtype or manufacturer match any; the
// flags are compared under the mask), opened into instances, and closed.
// Both Component and ComponentInstance values are checked against the
// registry on every use: a closed instance or a made-up value is refused.

struct ComponentDescription {
    OSType componentType = 0;
    OSType componentSubType = 0;
    OSType componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;
};

struct ComponentRecord;
struct ComponentInstanceRecord;
using Component = ComponentRecord*;
using ComponentInstance = ComponentInstanceRecord*;

// Component types and flags.
inline constexpr OSType MovieImportType = FOUR_CC("eat ");
inline constexpr OSType MovieExportType = FOUR_CC("spit");
inline constexpr OSType GraphicsImporterComponentType = FOUR_CC("grip");
inline constexpr OSType GraphicsExporterComponentType = FOUR_CC("grex");
inline constexpr OSType MovieControllerComponentType = FOUR_CC("play");
// The manufacturer of this engine's own components.
inline constexpr OSType kEngineManufacturer = FOUR_CC("kzmo");

inline constexpr std::uint32_t canMovieImportFiles = 0x2;
inline constexpr std::uint32_t hasMovieImportUserInterface = 0x4;
inline constexpr std::uint32_t canMovieExportFiles = 0x10;
inline constexpr std::uint32_t hasMovieExportUserInterface = 0x20;
inline constexpr std::uint32_t movieExportNeedsSourceMediaType = 0x80000;

// What an open instance is: each kind of component derives its own class
// and the calls of that kind reach it through ComponentImplementationOf.
class ComponentImplementation {
  public:
    virtual ~ComponentImplementation() = default;
};

// Makes the implementation of a new instance; null refuses the open.
using ComponentFactory = std::function<std::unique_ptr<ComponentImplementation>()>;

// Adds a component to the registry (after those registered before it) and
// answers it; null without a factory.
Component RegisterComponent(const ComponentDescription& description, const std::string& name,
                            const std::string& info, ComponentFactory factory);
// Removes a component that has no open instances; -3001 while some are
// open, -3000 for an unknown component.
[[nodiscard]] OSErr UnregisterComponent(Component component);

// The next component after `previous` (null: from the first) that matches
// `looking`; null when none (or `looking` is null).
Component FindNextComponent(Component previous, const ComponentDescription* looking);
long CountComponents(const ComponentDescription* looking);

// Opens an instance; null when the component is unknown or its factory
// refuses.
ComponentInstance OpenComponent(Component component);
[[nodiscard]] OSErr OpenAComponent(Component component, ComponentInstance* instance);
// Opens the first component of that type and subtype, any manufacturer.
ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType);
[[nodiscard]] OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType,
                                          ComponentInstance* instance);
// Closes an instance; -3000 for one that is not open.
[[nodiscard]] OSErr CloseComponent(ComponentInstance instance);

// The description (with its flags; the mask is 0) and, into handles that
// may be null, the name and information string as counted strings. The
// icon is not kept (left unchanged).
[[nodiscard]] OSErr GetComponentInfo(Component component, ComponentDescription* description,
                                     Handle componentName, Handle componentInfo,
                                     Handle componentIcon);
// The same for the component an instance was opened from.
[[nodiscard]] OSErr GetComponentInfo(ComponentInstance instance, ComponentDescription* description,
                                     Handle componentName, Handle componentInfo,
                                     Handle componentIcon);
// The component an instance was opened from; null for an instance that is
// not open.
Component GetComponentOfInstance(ComponentInstance instance);

// The implementation behind an open instance, when it is of kind T; null
// otherwise (closed, foreign, or another kind).
ComponentImplementation* FindComponentImplementation(ComponentInstance instance);
template <typename T>
T* ComponentImplementationOf(ComponentInstance instance) {
    return dynamic_cast<T*>(FindComponentImplementation(instance));
}
