// Finding a built-in document by the name the resource store uses.
#include "content/BuiltInResources.h"

#include <string>

#include "engine/resources/ResourceStore.h"

namespace content {

// Returns the first match in table order. "Data/units" finds "Data/units.json" but not
// "Data/units2.json", since a dot must follow the prefix.
std::optional<std::string_view> BuiltInText(std::string_view path) {
    for (const BuiltInResource& r : BuiltInResources()) {
        if (r.path == path) return r.text;
        // The size test comes first; it keeps the index after the prefix in range.
        if (r.path.size() > path.size() && r.path.starts_with(path) && r.path[path.size()] == '.')
            return r.text;
    }
    return std::nullopt;
}

void RegisterBuiltInResources(engine::ResourceStore& store) {
    for (const BuiltInResource& r : BuiltInResources())
        store.RegisterBuiltInText(std::string(r.path), std::string(r.text));
}

}  // namespace content
