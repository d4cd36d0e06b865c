// The documents of resources/ (level design, unit rows, cards, looks) as built into the
// program at build time: the one copy the game falls back on when its resource folder lacks a
// file, so a missing folder gives the same game, never a second, drifting table.
//
//   content::RegisterBuiltInResources(engine.resources());  // LoadText then falls back on them
//   std::optional<std::string_view> units = content::BuiltInText("Data/units");
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class ResourceStore;
}

namespace content {

struct BuiltInResource {
    std::string_view path;  // relative to resources/, with its extension ("Data/units.json")
    std::string_view text;
};

// Generated from resources/ (cmake/EmbedResources.cmake).
const std::vector<BuiltInResource>& BuiltInResources();

// The built-in text of `path` as ResourceStore::LoadText names it (no extension needed).
std::optional<std::string_view> BuiltInText(std::string_view path);

// Registers every built-in document as the store's fallback for a missing file.
void RegisterBuiltInResources(engine::ResourceStore& store);

}  // namespace content
