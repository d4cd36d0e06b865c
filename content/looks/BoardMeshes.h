// The board's models and its props.
#pragma once

#include "engine/render/MeshData.h"

namespace content {

// Variant 0/1: the ally side's light and dark squares, 2/3 the enemy side's (warm, then cool).
engine::MeshData BoardTileMesh(int variant);
engine::MeshData SlotHighlightMesh();
engine::MeshData BulletMesh();
engine::MeshData CoinMesh();

}  // namespace content
