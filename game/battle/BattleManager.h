// The game scene's manager of the level in play: prepares the board and both formations,
// hands over to the automatic battle at Fight, decides the result when units die, plays the
// result fanfare and moves on or replays. It also places units, effects and coin labels, all
// taken from the object pool by template name.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"
#include "game/data/BObjData.h"
#include "game/data/GameEnums.h"
#include "game/data/Util.h"
#include "game/units/SideDrift.h"

namespace engine {
class Camera;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class BattleObj;
class CamFollow;

class BattleManager : public engine::SingleInstance<BattleManager> {
public:
    // Every effect and the hit effect are placed this far from the unit concerned.
    static inline const engine::Vector3 kEfxOffset{0, 0.7f, -0.5f};

    engine::Camera* cam = nullptr;
    CamFollow* camFollow = nullptr;
    std::vector<engine::Transform*> liAllyPos;   // 15 slots: rows 0-4, 5-9, 10-14
    std::vector<engine::Transform*> liEnemyPos;  // the enemy slots
    // Units of this level in spawn order, dead or alive, until the level is reset.
    std::vector<BattleObj*> liObjAlly;
    std::vector<BattleObj*> liObjEnemy;
    // Slot occupancy: entry i is the unit on slot i or null; both sized by liAllyPos.
    std::vector<BattleObj*> liAllyPosObj;
    std::vector<BattleObj*> liEnemyPosObj;
    engine::GameObject* cube = nullptr;
    engine::AnimationCurve curveScale;
    engine::GameObject* pointSelect = nullptr;
    engine::GameObject* grid = nullptr;
    engine::GameObject* worldCanvas = nullptr;
    engine::ParticleSystem* confettiEfx = nullptr;
    G_STATE state = G_STATE::PREPARE;
    // A battle manager lives and is in state `s` (never, in a scene without a battle).
    static bool InState(G_STATE s) { return instance && instance->state == s; }
    GAME_RESULT result = GAME_RESULT::WIN;
    int lv = 0;
    float coinEarn = 0;
    // How far each side's units can have moved, so that a unit may keep the opponents near it.
    SideDrift allyDrift, enemyDrift;

    float Coin() const { return coin; }
    void SetCoin(float value);
    void UpdateCoinUI();
    void UpdateCoin();

    void Prepare();
    void NextLevel();
    void ReloadLevel();
    void ResetData();
    void ActiveObjCol();
    void ActiveBattle();
    // Called by a unit when it dies. The first call that finds a side without living units
    // decides the battle; later calls change nothing.
    void CheckEndGame();
    engine::Routine ShowUIResult();
    void CheckShowRate();
    void CheckShowDailyGift();
    void LogLevel();
    // "lv_" + L up to 29, then "lv_" + L rounded down to tens.
    static std::string LevelEventName(int level);
    // The battle's result and length, which try of this level it was, and the economy around
    // it (our own event, for the first-try rates the level design is tuned to and the report's
    // economy per level).
    void LogBattleEnd();
    // The saved level the tries below count for, and the battles ended at it so far.
    static inline const std::string battle_try_lv = "battle_try_lv";
    static inline const std::string battle_try_count = "battle_try_count";

    // Placing units. An entry whose slot is outside its side or whose template is missing is
    // skipped with an error: the overloads then return null.
    void SpawnBattleObj(const BObjData& bObjData, ObjType type);
    BattleObj* SpawnBattleObj(const std::string& charType, int posIndex, ObjType type, int lv);
    void SpawnRandomCharacter(int posIndex, int lv);
    void SpawnRandomDino(int posIndex, int lv);
    // A free ally slot from the back row first (10-14, then 5-9, then 0-4), random within the
    // row; -1 when the board is full.
    int GetRandomPosIndex();

    void SpawnEfxMerge(engine::Vector3 position);
    void SpawnEfxSummon(engine::Vector3 position);
    void SpawnHitEfx(engine::Vector3 position);
    engine::Routine CSpawnEfxMerge(engine::Vector3 position);
    engine::Routine CSpawnEfxSummon(engine::Vector3 position);
    engine::Routine CSpawnHitEfx(engine::Vector3 position);
    // Pays max(price) / attack price x dmg coins (rounded half to even) and shows the label.
    void SpawnDropMoney(engine::Vector3 position, int dmg);

    void Awake() override;
    void Start() override;

private:
    void SpawnRandom(const std::string& charType, int posIndex, int lv);
    engine::Routine CSpawnEfx(const std::string& templateName, engine::Vector3 position);
    // The template name of a family prefix and unit level, without building text for the
    // usual levels.
    const std::string& TemplateName(bool isDino, int lv);
    // The balance and the buy buttons' prices once a try is set up (the last result screen
    // left, the prices updated), for battle_end.
    void NoteTryStart();

    float coin = 0;
    double battleStart_ = 0;  // game time of the Fight press
    struct TryStart {
        double coins = 0, dinoPrice = 0, charPrice = 0;
    } tryStart_;
    std::vector<std::string> dinoNames_, charNames_;  // index: unit level
    std::string nameScratch_;                         // levels past the cached ones
    // The last coin label's text and amount: hits of one unit pay the same, so the label's
    // text is made once.
    Util::ShortNumber dropNumber_;
    std::string dropText_;
};

}  // namespace game
