// Low-poly meshes generated in code: the board, units, projectiles and props. Pure CPU data, so
// shapes can be checked without a GPU; the renderer uploads each (name, variant) once.
//
// A vertex's paint is an RGB colour and a slot: 0 keeps the colour, 1 multiplies it by the
// MeshRenderer's `color`, 2 by its `color2`. Faces are flat shaded; `edge` is the normal averaged
// over every face meeting at that position, so an outline pushed along it has no cracks.
// Models face +Z with their feet at y = 0.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace render {

struct MeshVertex {
    engine::Vector3 position;
    engine::Vector3 normal;
    engine::Vector3 edge;
    engine::Vector4 paint;  // rgb, slot
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    engine::Vector3 boundsMin{0, 0, 0};
    engine::Vector3 boundsMax{0, 0, 0};
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// True for the names BuildMesh knows.
bool IsKnownMesh(std::string_view name);
// Builds a mesh; an unknown name gives a unit cube (the caller logs it).
MeshData BuildMesh(std::string_view name, int variant);

// The colour that tells unit levels apart (badges, palettes); levels outside 1..10 are clamped.
engine::Color LevelColor(int level);

// The unit meshes carry a level badge.
bool IsUnitMesh(std::string_view name);

}  // namespace render
