// The unit models of both families, one shape per level, in the level's colour.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/MeshData.h"

namespace content {

inline constexpr int kUnitMeshLevels = 10;  // levels outside 1..10 are clamped

engine::MeshData DinoMesh(int level, engine::Vector3 body);
engine::MeshData WarriorMesh(int level, engine::Vector3 cloth);

}  // namespace content
