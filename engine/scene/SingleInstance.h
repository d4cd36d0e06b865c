// The one live instance of a component class, as the game's managers and screens keep it:
// `T::instance` names it while it lives and reads null once it is destroyed (the engine's end
// included), so no static pointer outlives its object.
//
//   class BattleManager : public engine::SingleInstance<BattleManager> { ... };
//   void BattleManager::Awake() { ClaimInstance(); ... }
//
//   BattleManager::instance   may be absent: test it (scenes without a battle, teardown)
//   BattleManager::Get()      must be there: asserts, for code that only runs while it lives
//
// A class that overrides OnDestroy calls SingleInstance::OnDestroy() from it.
#pragma once

#include <cassert>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

template <class T, class Base = Component>
class SingleInstance : public Base {
public:
    static inline T* instance = nullptr;

    static T& Get() {
        assert(instance && "no live instance: use T::instance where it may be absent");
        return *instance;
    }

    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

protected:
    // Awake: this becomes the instance (a later one replaces an earlier one).
    void ClaimInstance() { instance = static_cast<T*>(this); }
    // Awake of a kind that keeps the first: false, and this object destroyed, when another
    // lives already (a duplicate removes itself).
    bool ClaimFirstInstance() {
        if (instance && instance != this) {
            Destroy(&this->gameObject());
            return false;
        }
        ClaimInstance();
        return true;
    }
};

}  // namespace engine
