// The card dialogs' templates: "Prefabs/CardUI" (the collection with its two scrolling pages),
// "Prefabs/CardItem" (one entry of it) and "Prefabs/NewCardUI" (the new-card popup), laid out
// for the 1080x1920 portrait canvas.
#pragma once

#include "content/ui/UiBuild.h"

namespace engine {
class ResourceStore;
}  // namespace engine

namespace content {

inline constexpr const char* kCardItemTemplate = "Prefabs/CardItem";

void RegisterCardDialogs(engine::ResourceStore& store);

}  // namespace content
