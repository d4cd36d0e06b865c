// The base component of every unit on the board: its record, the nearest-opponent search, the
// scale pop shown when a unit is bought or merged, the hit reaction and the unit's sounds.
// Fighter adds what both families share; Dinosaur and Character drive the fight through the
// four virtual operations.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/units/BObjDetail.h"

namespace engine {
class AudioSource;
class Collider;
class Transform;
}  // namespace engine

namespace game {

class BattleObj : public engine::Component {
public:
    // References inside the unit's own template (they live and die with the unit).
    engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<engine::AudioClip> atkSound;
    std::shared_ptr<engine::AudioClip> spawnSound;
    std::shared_ptr<engine::AudioClip> mergeSound;
    engine::Transform* center = nullptr;  // body centre: aim point, effects and coin labels
    engine::Collider* col = nullptr;
    engine::GameObject* mesh = nullptr;   // carried for the renderer; no operation reads it
    std::string outline, normal, getDmg;  // material names; no operation reads them

    BObjDetail detail;
    engine::Ref<BattleObj> target;
    bool isDie = false;
    int posIndex = 0;  // the slot the unit stands on now (the board input moves it)

    virtual void Init(const BObjDetail& data);
    virtual void GetAtk(int dmg);
    virtual void ActiveBattle();
    virtual void Victory();
    // How far the unit moves itself within one physics step at most (the nearest-opponent
    // search allows for it).
    virtual float StepReach() const { return 0; }

    // Sets `target` to the nearest living opponent; leaves it unchanged in END or when no
    // opponent lives.
    void FindTarget();
    // The living unit of the other side nearest to `from` by root distance, ties to the earlier
    // one in the side list; null in END, without a manager or when none lives. Units and
    // projectiles both aim with it.
    static BattleObj* NearestLivingOpponent(bool ally, engine::Vector3 from);
    bool IsAlly() const { return detail.type == ObjType::ALLY; }

    void DoScale();
    engine::Routine CDoScale();
    void ChangeWhiteMat();
    engine::Routine CChangeWhiteMat();

    void PlayAtkSound();
    void PlaySpawnSound();
    void PlayMergeSound();

    // World position of `center` (the root when the template has none).
    engine::Vector3 CenterPosition() const;
    // True when `target` names a unit that is still alive.
    bool HasLivingTarget() const {
        BattleObj* t = target.get();
        return t && !t->isDie;
    }

protected:
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
};

}  // namespace game
