// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/components/components.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <set>

#include "quicktime/components/built_in_components.h"

// Keeps the registry of components and their open instances; the Component and ComponentInstance
// values callers hold are the addresses of its records. A value is looked up under the registry's
// mutex before it is followed, and one that is not there gives an error or null. OpenAComponent
// runs the factory, stores the new instance and raises the component's open count; CloseComponent
// undoes this, and UnregisterComponent refuses while the count is above zero. Factories and the
// destructors of implementations run outside the lock, as they may call back into the registry.
struct ComponentRecord {
    ComponentDescription description;
    std::string name;
    std::string info;
    ComponentFactory factory;
    long openInstances = 0;
};

// `component` stays valid while the instance is open, because a component with open instances
// cannot be unregistered.
struct ComponentInstanceRecord {
    Component component = nullptr;
    std::unique_ptr<ComponentImplementation> implementation;
};

namespace {

struct Registry {
    std::recursive_mutex mutex;
    // Each record has its own allocation, so its address, which is the Component value, stays the
    // same as others come and go.
    std::list<std::unique_ptr<ComponentRecord>> components;  // in registration order
    // These are owned although they are plain pointers: OpenAComponent makes them with new and
    // CloseComponent takes them back.
    std::set<ComponentInstance> instances;
};

// Lives as long as any instance may (instances can outlive main's locals).
Registry& RawRegistry() {
    static Registry& registry = *new Registry;
    return registry;
}

// Set while the built-in components register themselves. RegisterComponent then goes to
// RawRegistry, since calling Components from inside its own call_once would deadlock.
bool registeringBuiltIns = false;

// The registry with the engine's own components in it: they are registered
// on first use, ahead of any other.
Registry& Components() {
    static std::once_flag builtIns;
    // Other threads that arrive during the registration wait here until it is done, so none sees a
    // half-filled registry.
    std::call_once(builtIns, [] {
        registeringBuiltIns = true;
        RegisterEngineComponents();
        registeringBuiltIns = false;
    });
    return RawRegistry();
}

bool Matches(const ComponentDescription& have, const ComponentDescription& want) {
    if (want.componentType != 0 && want.componentType != have.componentType) return false;
    if (want.componentSubType != 0 && want.componentSubType != have.componentSubType) return false;
    if (want.componentManufacturer != 0 && want.componentManufacturer != have.componentManufacturer)
        return false;
    // Only bits in the wanted mask count. Flags 0x2 under mask 0x2 match a component with 0x12;
    // flags 0 under mask 0x4 match only those without 0x4; mask 0 matches any flags.
    return (have.componentFlags & want.componentFlagsMask) ==
           (want.componentFlags & want.componentFlagsMask);
}

// Compares addresses without following `component`, so null or an unknown value simply gives
// end(). The caller must hold the mutex.
auto FindRecord(Registry& registry, Component component) {
    return std::find_if(registry.components.begin(), registry.components.end(),
                        [&](const auto& record) { return record.get() == component; });
}

// Writes a length byte and then the text, with no terminator: "abc" takes 4 bytes, the first being
// 3. One byte can count to 255, so longer text is cut there. *handle is read only after the
// resize, which may move the block.
void PutCounted(Handle handle, const std::string& text) {
    if (handle == nullptr) return;
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    SetHandleSize(handle, static_cast<Size>(length + 1));
    if (MemError() != noErr) return;
    (*handle)[0] = static_cast<char>(length);
    std::memcpy(*handle + 1, text.data(), length);
}

}  // namespace

Component RegisterComponent(const ComponentDescription& description, const std::string& name,
                            const std::string& info, ComponentFactory factory) {
    if (!factory) return nullptr;
    Registry& registry = registeringBuiltIns ? RawRegistry() : Components();
    std::lock_guard lock(registry.mutex);
    auto record = std::make_unique<ComponentRecord>();
    record->description = description;
    // The mask belongs to a search and means nothing for a component itself.
    record->description.componentFlagsMask = 0;
    record->name = name;
    record->info = info;
    record->factory = std::move(factory);
    registry.components.push_back(std::move(record));
    return registry.components.back().get();
}

OSErr UnregisterComponent(Component component) {
    Registry& registry = Components();
    std::lock_guard lock(registry.mutex);
    auto it = FindRecord(registry, component);
    if (it == registry.components.end()) return invalidComponentID;
    if ((*it)->openInstances > 0) return validInstancesExist;
    registry.components.erase(it);
    return noErr;
}

// Passing each answer back as `previous` walks through all the matches. A `previous` that has been
// unregistered meanwhile ends the walk with null; it does not start over.
Component FindNextComponent(Component previous, const ComponentDescription* looking) {
    if (looking == nullptr) return nullptr;
    Registry& registry = Components();
    std::lock_guard lock(registry.mutex);
    auto it = registry.components.begin();
    if (previous != nullptr) {
        it = FindRecord(registry, previous);
        if (it == registry.components.end()) return nullptr;
        ++it;
    }
    for (; it != registry.components.end(); ++it)
        if (Matches((*it)->description, *looking)) return it->get();
    return nullptr;
}

long CountComponents(const ComponentDescription* looking) {
    if (looking == nullptr) return 0;
    Registry& registry = Components();
    std::lock_guard lock(registry.mutex);
    return static_cast<long>(
        std::count_if(registry.components.begin(), registry.components.end(),
                      [&](const auto& record) { return Matches(record->description, *looking); }));
}

OSErr OpenAComponent(Component component, ComponentInstance* instance) {
    if (instance == nullptr) return paramErr;
    *instance = nullptr;
    Registry& registry = Components();
    ComponentFactory factory;
    {
        std::lock_guard lock(registry.mutex);
        auto it = FindRecord(registry, component);
        if (it == registry.components.end()) return invalidComponentID;
        // Copied, so that it can still be called if the component is unregistered once the lock is
        // released.
        factory = (*it)->factory;
    }
    // The factory runs unlocked: it may look up other components.
    std::unique_ptr<ComponentImplementation> implementation = factory();
    if (!implementation) return memFullErr;
    std::lock_guard lock(registry.mutex);
    // Looked up again because the component may have gone while the factory ran. In that case the
    // new implementation is dropped, after the unlock, since it was declared before the lock.
    auto it = FindRecord(registry, component);
    if (it == registry.components.end()) return invalidComponentID;
    auto* record = new ComponentInstanceRecord{component, std::move(implementation)};
    registry.instances.insert(record);
    ++(*it)->openInstances;
    *instance = record;
    return noErr;
}

// For callers that need no reason: any error comes back as null.
ComponentInstance OpenComponent(Component component) {
    ComponentInstance instance = nullptr;
    (void)OpenAComponent(component, &instance);
    return instance;
}

// Manufacturer and flag mask stay 0 and so match anything. Only the first match is tried: if its
// factory refuses, the error is returned and later matches are not opened.
OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType,
                            ComponentInstance* instance) {
    if (instance == nullptr) return paramErr;
    ComponentDescription looking;
    looking.componentType = componentType;
    looking.componentSubType = componentSubType;
    Component component = FindNextComponent(nullptr, &looking);
    if (component == nullptr) {
        *instance = nullptr;
        return invalidComponentID;
    }
    return OpenAComponent(component, instance);
}

ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType) {
    ComponentInstance instance = nullptr;
    (void)OpenADefaultComponent(componentType, componentSubType, &instance);
    return instance;
}

OSErr CloseComponent(ComponentInstance instance) {
    std::unique_ptr<ComponentInstanceRecord> record;
    {
        Registry& registry = Components();
        std::lock_guard lock(registry.mutex);
        auto it = registry.instances.find(instance);
        if (it == registry.instances.end()) return invalidComponentID;
        record.reset(*it);
        // Taken out before the implementation is destroyed, so a second close, or a lookup made
        // from the destructor, no longer finds the instance.
        registry.instances.erase(it);
        auto component = FindRecord(registry, record->component);
        if (component != registry.components.end()) --(*component)->openInstances;
    }
    // The implementation goes unlocked: its destructor may close other
    // instances it holds.
    record.reset();
    return noErr;
}

OSErr GetComponentInfo(Component component, ComponentDescription* description, Handle componentName,
                       Handle componentInfo, Handle /*componentIcon*/) {
    Registry& registry = Components();
    std::lock_guard lock(registry.mutex);
    auto it = FindRecord(registry, component);
    if (it == registry.components.end()) return invalidComponentID;
    if (description != nullptr) *description = (*it)->description;
    PutCounted(componentName, (*it)->name);
    PutCounted(componentInfo, (*it)->info);
    return noErr;
}

// The lookup checks the instance first; the component it gives is then checked again by the other
// overload.
OSErr GetComponentInfo(ComponentInstance instance, ComponentDescription* description,
                       Handle componentName, Handle componentInfo, Handle componentIcon) {
    Component component = GetComponentOfInstance(instance);
    if (component == nullptr) return invalidComponentID;
    return GetComponentInfo(component, description, componentName, componentInfo, componentIcon);
}

Component GetComponentOfInstance(ComponentInstance instance) {
    Registry& registry = Components();
    std::lock_guard lock(registry.mutex);
    auto it = registry.instances.find(instance);
    return it == registry.instances.end() ? nullptr : (*it)->component;
}

// The pointer is only lent. The lock is released on return and CloseComponent destroys the
// implementation, so it must not be used after the instance is closed.
ComponentImplementation* FindComponentImplementation(ComponentInstance instance) {
    Registry& registry = Components();
    std::lock_guard lock(registry.mutex);
    auto it = registry.instances.find(instance);
    return it == registry.instances.end() ? nullptr : (*it)->implementation.get();
}
