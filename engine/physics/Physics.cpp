// Forwards the static queries to Engine::Get().physics().
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"

namespace engine {

// `hit` is written only when this returns true; on a miss it keeps the caller's old values.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Engine::Get().physics().Raycast(ray, hit, maxDistance, layerMask);
}

// A near-zero direction or a negative `maxDistance` gives an empty vector.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    Engine::Get().physics().RaycastAll(ray, hits, maxDistance, layerMask);
    return hits;
}

}  // namespace engine
