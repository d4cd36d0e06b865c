// The game's looks, registered by name for the renderer: the meshes of the board, the units and
// their props (built in code, painted from the level colours), and every sprite the screens name,
// read from resources/Data/looks.json.
//
//   content::RegisterLooks(store.LoadText("Data/looks"));
//
// A missing or broken document, and each unusable row, is logged; what it leaves out is drawn
// by the renderer's fallbacks (a cube, a plain panel).
#pragma once

#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace content {

// Mesh names the templates and scenes use.
inline constexpr const char* kMeshDino = "dino";
inline constexpr const char* kMeshWarrior = "warrior";
inline constexpr const char* kMeshBoardTile = "board_tile";
inline constexpr const char* kMeshSlotHighlight = "slot_highlight";
inline constexpr const char* kMeshBullet = "bullet";
inline constexpr const char* kMeshCoin = "coin";
inline constexpr const char* kMeshGround = "ground";
inline constexpr const char* kMeshBoardBase = "board_base";

void RegisterLooks(const std::optional<std::string>& looksJson);

// The colour that tells unit levels apart (meshes and badges); levels outside 1..10 are clamped.
// Until RegisterLooks has read the document, every level is grey.
engine::Color LevelColor(int level);

}  // namespace content
