// A mesh as plain CPU data: what a mesh builder makes and the renderer uploads. Shapes can be
// checked in tests without a GPU.
//
// A vertex's paint is an RGB colour and a slot: 0 keeps the colour, 1 multiplies it by the
// MeshRenderer's `color`, 2 by its `color2`. Faces are flat shaded; `edge` is the normal averaged
// over every face meeting at that position, so an outline pushed along it has no cracks.
// Models face +Z with their feet at y = 0.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector3 edge;
    Vector4 paint;  // rgb, slot
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vector3 boundsMin{0, 0, 0};
    Vector3 boundsMax{0, 0, 0};
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace engine
