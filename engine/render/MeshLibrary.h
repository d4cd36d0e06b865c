// The meshes MeshRenderer::mesh names, registered by the game's content at start-up. The engine
// knows only the primitives "cube" and "sphere"; every model (a board tile, a unit) is a builder
// registered under its name with how the renderer should treat it.
//
//   MeshLibrary::Register("coin", {.build = [](int) { return CoinMesh(); }});
//   MeshLibrary::Register("hero", {.build = HeroMesh, .variants = true, .pose = HeroPose,
//                                  .badge = HeroBadge});
//
// The registry is process-wide, as the renderer's mesh cache is: a name registered again
// replaces the earlier look for renderers made afterwards.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/render/MeshData.h"

namespace engine {

class Animator;

struct MeshLook {
    std::function<MeshData(int variant)> build{};
    bool variants = false;  // one mesh per variant; else the variant is ignored
    bool flat = false;      // lies on the ground: casts no blob shadow
    // A matrix in the model's own space from the object's animator, applied before its
    // transform; `height` is the model's height, `time` the idle clock of the object.
    std::function<Matrix4(const Animator* animator, float height, float time)> pose{};
    // When set, the variant's number floats above the mesh on a disc of the colour it gives;
    // none hides the badge (a unit dying).
    std::function<std::optional<Color>(int variant, const Animator* animator)> badge{};
};

class MeshLibrary {
public:
    static void Register(const std::string& name, MeshLook look);
    // Null for a name nobody registered.
    static const MeshLook* Find(std::string_view name);
    // The mesh of `name` at `variant`; an unknown name gives the unit cube (the caller logs it).
    static MeshData Build(std::string_view name, int variant);
    // Changes with every registration, so what a caller found by name can be kept until then.
    static unsigned version();
};

}  // namespace engine
