// What to draw for an object: a mesh registered in MeshLibrary by name, a variant of it (a unit's
// level, a board tile's shade) and two tints. The renderer finds every enabled MeshRenderer on an
// active object and draws it with its Transform.
//
//   auto* mr = unit->AddComponent<MeshRenderer>();
//   mr->mesh = "sphere";
//   mr->variant = 3;                       // for meshes registered with variants
//   mr->color = {1, 0.6f, 0.6f, 1};        // tints the main parts
//
// An unregistered name draws a cube.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::string mesh = "cube";
    int variant = 1;
    Color color;             // multiplies the mesh's main parts
    Color color2;            // multiplies its accents (belly, armour, tile sides)
    float flash = 0;         // 0..1: how far the lit colour is pushed to white (a hit)
    bool castShadow = true;  // a round blob under the object
    bool outline = true;     // a thin dark edge around the mesh
    bool badge = true;       // meshes registered with a badge show the variant above them

    MeshRenderer();
    ~MeshRenderer() override;

    // Every live MeshRenderer in creation order (enabled or not); the renderer filters.
    static const std::vector<MeshRenderer*>& all();
};

}  // namespace engine
