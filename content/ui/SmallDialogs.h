// The small dialogs' templates — "Prefabs/SettingUI" (the sound switch), "Prefabs/rateUI" (five
// stars and a submit button) and "Prefabs/RequestDataUI" (the yes/no data question) — laid out
// for the 1080x1920 portrait canvas, and the review and idle-interstitial objects of the game
// scene.
#pragma once

#include <string>

#include "game/data/GameDefine.h"

namespace engine {
class GameObject;
class ResourceStore;
}  // namespace engine

namespace content {

inline const std::string kRequestDataTemplate =
    game::GameDefine::prefabPath + game::GameDefine::requestDataUI;

void RegisterSmallDialogs(engine::ResourceStore& store);

// Into the game scene under `board`: registers the templates, adds the InAppReviewManager and
// CountDownDontTouch objects, and on the first run (the consent question never shown) opens the
// consent dialog over the HUD.
void AddSmallDialogs(engine::GameObject& board);

}  // namespace content
