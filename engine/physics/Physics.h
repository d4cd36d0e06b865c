// Static ray casts on the running engine's PhysicsWorld, in the names the game uses:
//   RaycastHit hit;
//   if (Physics::Raycast(camera->ScreenPointToRay(pointer), hit, 100.f, 1 << 8)) ...
#pragma once

#include <limits>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct Physics {
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = PhysicsWorld::kAllLayers);
    // Every hit, nearest first. Allocates: prefer PhysicsWorld::RaycastAll with a kept vector.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
        int layerMask = PhysicsWorld::kAllLayers);
};

}  // namespace engine
