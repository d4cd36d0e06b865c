// The process-wide table of registered meshes, seeded with the two primitives.
#include "engine/render/MeshLibrary.h"

#include <map>

#include "engine/render/MeshBuilder.h"

namespace engine {

namespace {

MeshData Cube(int) {
    MeshBuilder b;
    b.Box(Place({0, 0, 0}), PaintMain({1, 1, 1}));
    return b.Finish();
}

MeshData Sphere(int) {
    MeshBuilder b;
    // Halving the unit radius gives a diameter of 1, the same extent as the cube.
    b.Ellipsoid(Place({0, 0, 0}, Vector3(0.5f)), PaintMain({1, 1, 1}), 12, 8);
    return b.Finish();
}

std::map<std::string, MeshLook, std::less<>>& Table() {
    // Built on first call, so registering during static initialisation works; `std::less<>` lets
    // Find search by `string_view` without building a string.
    static std::map<std::string, MeshLook, std::less<>> table{
        {"cube", {.build = Cube}},
        {"sphere", {.build = Sphere}},
    };
    return table;
}

unsigned registrations = 0;

}  // namespace

void MeshLibrary::Register(const std::string& name, MeshLook look) {
    // Assigns into the existing entry, so a pointer from Find stays valid but shows the new look.
    Table()[name] = std::move(look);
    ++registrations;
}

unsigned MeshLibrary::version() {
    return registrations;
}

const MeshLook* MeshLibrary::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

MeshData MeshLibrary::Build(std::string_view name, int variant) {
    const MeshLook* look = Find(name);
    // A look registered without a `build` also falls back to the cube.
    return look && look->build ? look->build(variant) : Cube(0);
}

}  // namespace engine
