// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/resources/built_in_resources.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Holds resource bytes in one process-wide map keyed by type and id, behind a mutex that each
// registry call holds for its whole body. Bytes are handed out as copies, so a result stays good
// after a later replacement or clear. MakeStringListResource only builds bytes and does not touch
// the map.
struct Registry {
    std::mutex mutex;
    std::map<std::pair<OSType, std::int16_t>, std::vector<std::uint8_t>> resources;
};

Registry& TheRegistry() {
    // Built on first use, so registering during static initialisation also works.
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterBuiltInResource(OSType type, std::int16_t id, std::vector<std::uint8_t> bytes) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.resources[{type, id}] = std::move(bytes);
}

void ClearBuiltInResources() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.resources.clear();
}

bool FindBuiltInResource(OSType type, std::int16_t id, std::vector<std::uint8_t>& bytes) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.resources.find({type, id});
    if (it == registry.resources.end()) return false;
    bytes = it->second;
    return true;
}

bool HasBuiltInResources() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return !registry.resources.empty();
}

std::vector<std::uint8_t> MakeStringListResource(const std::vector<std::string>& strings) {
    // Strings past this limit are dropped, and the count stays positive as a signed 16-bit number.
    const std::size_t count = std::min<std::size_t>(strings.size(), 0x7FFF);
    // High byte first: 300 strings give 1 and 44.
    std::vector<std::uint8_t> out = {std::uint8_t(count >> 8), std::uint8_t(count)};
    for (std::size_t i = 0; i < count; ++i) {
        // The length must fit in one byte, so a longer string is cut to its first 255 bytes.
        const std::size_t length = std::min<std::size_t>(strings[i].size(), 255);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), strings[i].begin(), strings[i].begin() + length);
    }
    return out;
}
