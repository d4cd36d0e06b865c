// Lends inactive instances of templates by name and takes them back, so a battle allocates no
// objects in steady state. Instances are built through the ResourceStore the first time no free
// one is left; a despawned instance is deactivated and kept for the next Spawn of its template.
//
//   GameObject* fx = pool.Spawn("HitEfx", at, IdentityRotation());
//   ... pool.Despawn(fx);
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class PooledObject;
class Transform;

class ObjectPool {
public:
    // An instance of `templateName` placed at the world `position` and `rotation` under
    // `parent` (the scene root when null), active. Null, logged, for an unknown template.
    GameObject* Spawn(std::string_view templateName, Vector3 position, Quaternion rotation,
                      Transform* parent = nullptr);
    // Deactivates a lent instance and keeps it. Twice is harmless; an object that is not from
    // the pool is destroyed with a warning.
    void Despawn(GameObject* object);
    void DespawnAll();
    // Builds inactive instances until `count` are free (their Awake runs at their first Spawn).
    void Prewarm(std::string_view templateName, int count);

    int activeCount(std::string_view templateName) const;
    int freeCount(std::string_view templateName) const;

    // Called by PooledObject when its object is destroyed.
    void Forget(PooledObject& mark);

private:
    struct Entry {
        std::string name;
        std::vector<Ref<PooledObject>> free;
        std::vector<Ref<PooledObject>> lent;
    };
    // The template's entry, made on first use; null for an unknown template.
    Entry* FindOrAdd(std::string_view templateName, uint32_t& index);
    const Entry* Find(std::string_view templateName) const;
    PooledObject* Build(uint32_t entryIndex, Transform* parent);
    static void PushBack(std::vector<Ref<PooledObject>>& list, PooledObject* mark);
    static void RemoveAt(std::vector<Ref<PooledObject>>& list, uint32_t index);

    std::map<std::string, uint32_t, std::less<>> index_;
    std::deque<Entry> entries_;  // a deque: hooks run during Spawn may add templates
};

}  // namespace engine
