// The process-wide table of registered pictures.
#include "engine/render/SpriteLibrary.h"

#include <map>

namespace engine {

namespace {

// Built on the first call, so a registration from another file's static initialiser finds the
// table ready. std::less<> lets Find look up a string_view without making a string.
std::map<std::string, Sprite, std::less<>>& Table() {
    static std::map<std::string, Sprite, std::less<>> table;
    return table;
}

unsigned registrations = 0;

}  // namespace

void SpriteLibrary::Register(const std::string& name, Sprite sprite) {
    // A repeated name assigns into the same map node, so pointers Find gave out earlier stay valid
    // and show the new layers.
    Table()[name] = std::move(sprite);
    ++registrations;
}

unsigned SpriteLibrary::version() {
    return registrations;
}

const Sprite* SpriteLibrary::Find(std::string_view name, const std::string*& kept) {
    auto it = Table().find(name);
    if (it == Table().end()) return nullptr;
    // Set only on a hit; after a miss the caller's pointer is unchanged.
    kept = &it->first;
    return &it->second;
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

void SpriteLibrary::ForEach(
    const std::function<void(const std::string& name, const Sprite&)>& visit) {
    for (const auto& [name, sprite] : Table()) visit(name, sprite);
}

}  // namespace engine
