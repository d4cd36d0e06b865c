// The board's models and its props.
#pragma once

#include "engine/render/MeshData.h"

namespace content {

// Variant 0/1: the ally side's light and dark squares, 2/3 the enemy side's (warm, then cool).
engine::MeshData BoardTileMesh(int variant);
engine::MeshData SlotHighlightMesh();
engine::MeshData BulletMesh();
engine::MeshData CoinMesh();
// The meadow the board stands on: a unit slab of grass, top at 0 (scaled out by the scene),
// with lighter patches.
engine::MeshData GroundMesh();
// The board's plinth: a unit box, earth under a sandy lip, scaled to the board by the scene.
engine::MeshData BoardBaseMesh();

}  // namespace content
