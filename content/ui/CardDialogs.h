// The card dialogs' templates: "Prefabs/CardUI" (the collection with its two scrolling pages),
// "Prefabs/CardItem" (one entry of it) and "Prefabs/NewCardUI" (the new-card popup), laid out
// for the 1080x1920 portrait canvas.
#pragma once

#include <string>

#include "game/data/GameDefine.h"

#include "content/ui/UiBuild.h"

namespace engine {
class ResourceStore;
}  // namespace engine

namespace content {

inline const std::string kCardItemTemplate =
    game::GameDefine::prefabPath + game::GameDefine::cardItem;

void RegisterCardDialogs(engine::ResourceStore& store);

}  // namespace content
