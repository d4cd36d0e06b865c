// The base component of every unit on the board: its record, the nearest-opponent search, the
// scale pop shown when a unit is bought or merged, the hit reaction and the unit's sounds.
// Fighter adds what both families share; Dinosaur and Character drive the fight through the
// four virtual operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

class SideDrift;

// Searches of large sides in physics steps, for the benchmarks and tests: measured over the
// whole side, answered from the near ones, and (while `BattleObj::checkKept` is on) answers
// from the near ones that the whole side contradicts.
struct SearchCounts {
    uint64_t measured = 0, kept = 0, contradicted = 0;
};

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
    // opponent lives. In a battle's physics step, against a large side, a unit measures only
    // the few opponents that were near it at its last full search, for as long as the side's
    // moves since cannot have brought any other one nearer.
    void FindTarget();

    static inline SearchCounts searchCounts;
    static inline bool checkKept = false;
    // The living unit of the other side nearest to `from` by root distance, ties to the earlier
    // one in the side list; null in END, without a manager or when none lives. Units and
    // projectiles both aim with it.
    static BattleObj* NearestLivingOpponent(bool ally, engine::Vector3 from);
    // The living unit of `side` nearest to `from`, ties to the earlier one in the list.
    static BattleObj* PlainNearest(const std::vector<BattleObj*>& side, engine::Vector3 from);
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

private:
    static constexpr int kNearMax = 8;
    // The last full search: the living opponents within a skin of the nearest, and how far all
    // the others were, under the opponents' bound of that moment.
    struct NearOpponents {
        uint64_t epoch = 0;  // of the opponents' SideDrift; zero: nothing kept
        double travel = 0;
        engine::Vector3 from{};
        double others = 0;           // the distance of the nearest living opponent left out
        uint16_t index[kNearMax]{};  // into the side, ascending
        int count = 0;
    };
    NearOpponents near_;

    BattleObj* NearestKept(const std::vector<BattleObj*>& side, const SideDrift& drift,
                           engine::Vector3 from) const;
    BattleObj* MeasureAndKeep(const std::vector<BattleObj*>& side, const SideDrift& drift,
                              engine::Vector3 from);
};

}  // namespace game
