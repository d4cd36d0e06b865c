// What to draw for an object: a mesh of the renderer's procedural library by name, a variant of
// it (a unit's level 1..10, a board tile's shade) and two tints. The renderer finds every enabled
// MeshRenderer on an active object and draws it with its Transform.
//
//   auto* mr = unit->AddComponent<MeshRenderer>();
//   mr->mesh = "dino";
//   mr->variant = 3;                       // level: shape, size, palette and badge
//   mr->color = {1, 0.6f, 0.6f, 1};        // tints the body (enemies read red)
//
// Meshes: board_tile (variant 0/1 ally light/dark, 2/3 enemy light/dark), slot_highlight, dino,
// warrior (variant 1..10), bullet, coin, cube, sphere, blob_shadow. An unknown name draws a cube.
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
    bool castShadow = true;  // a round blob under the object
    bool outline = true;     // a thin dark edge around the mesh
    bool badge = true;       // units (dino, warrior) show their level above them

    MeshRenderer();
    ~MeshRenderer() override;

    // Every live MeshRenderer in creation order (enabled or not); the renderer filters.
    static const std::vector<MeshRenderer*>& all();
};

}  // namespace engine
