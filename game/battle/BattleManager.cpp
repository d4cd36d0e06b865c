// The level lifecycle (prepare, fight, end, result, next or replay) and the placing of units,
// effects and coin labels. Also the two hooks through which the saved data reads the battle.
#include "game/battle/BattleManager.h"

#include <array>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/platform/PlatformServices.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/DropMoney.h"
#include "game/battle/Tutorial.h"
#include "game/data/BattleHooks.h"
#include "game/data/GameDefine.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/data/Util.h"
#include "game/ui/UIController.h"
#include "game/units/BattleObj.h"
#include "game/units/CamFollow.h"
#include "game/units/SoundManager.h"
#include "vsdk/ads/AdsManager.h"

namespace game {

namespace {

constexpr int kCachedLevels = 20;  // template names built once for unit levels 0..20
// How long an effect stays out before it returns to the pool.
constexpr float kEfxSeconds = 3.f;
// Seconds between the end of the fight and the result screen, leaving time for the sound and the
// victory poses.
constexpr float kResultDelay = 1.5f;

// Dead units can still be in the list, so its size says nothing about survivors. An empty list
// gives false, which is how a side without units loses.
bool AnyAlive(const std::vector<BattleObj*>& units) {
    for (const BattleObj* u : units)
        if (!u->isDie) return true;
    return false;
}

}  // namespace

// --- hooks for the saved data -------------------------------------------------------------

namespace {

// Tells the saved data which level is being played; with no battle manager it answers
// kNoBattleLevel rather than a real level number.
int LevelInPlay() {
    return BattleManager::instance ? BattleManager::instance->lv : kNoBattleLevel;
}

// Empty slots are left out, so each entry carries its posIndex: units in slots 2 and 7 give two
// entries that can be put back exactly there.
std::vector<BObjData> FormationInPlay() {
    std::vector<BObjData> out;
    BattleManager* bm = BattleManager::instance;
    if (!bm) return out;
    for (const BattleObj* unit : bm->liAllyPosObj) {
        if (!unit) continue;
        out.push_back({CharacterTypeName(unit->detail.charType), unit->detail.lv, unit->posIndex});
    }
    return out;
}

}  // namespace

// --- lifecycle ----------------------------------------------------------------------------

void BattleManager::Awake() {
    ClaimInstance();
    // The hooks are free functions that look the manager up at each call, so they still give an
    // answer when no battle exists.
    SetBattleHooks({.currentLevel = &LevelInPlay, .allyFormation = &FormationInPlay});
    // The bound is inclusive, so a level is its own index and TemplateName can read level 20
    // directly.
    for (int i = 0; i <= kCachedLevels; ++i) {
        dinoNames_.push_back(GameDefine::prefix_dino + std::to_string(i));
        charNames_.push_back(GameDefine::prefix_character + std::to_string(i));
    }
}

void BattleManager::Start() {
    Prepare();
    if (UIController* ui = UIController::instance) {
        ui->UpdateCardPrice();
        ui->UpdateBtnSpawnState();
    }
    // Comes after UpdateCardPrice, because the snapshot copies the prices held by the UI.
    NoteTryStart();
    if (Tutorial::instance) Tutorial::instance->CheckTutorial();
    vsdk::AdsManager::Instance()->ShowBanner();
}

// Changes the running amount and its label only. GlobalConfig is not written here, and the next
// UpdateCoin replaces the value with the stored one.
void BattleManager::SetCoin(float value) {
    coin = value;
    UpdateCoinUI();
}

void BattleManager::UpdateCoinUI() {
    if (UIController::instance) UIController::instance->UpdateTextCoin(coin);
}

void BattleManager::UpdateCoin() {
    coin = GlobalConfig::Get().GetCoin();
    UpdateCoinUI();
}

// Builds the level from the saved data: coins, empty slot tables, allies, enemies, labels. It does
// not return old units to the pool, so a replay or a next level must call ResetData first.
void BattleManager::Prepare() {
    if (camFollow) camFollow->ResetPos();
    CheckShowRate();
    CheckShowDailyGift();
    UpdateCoin();
    coinEarn = 0;
    if (grid) grid->SetActive(true);
    UIController* ui = UIController::instance;
    if (ui && ui->uiPrepare) ui->uiPrepare->SetActive(true);

    // Sized before any spawn, because SpawnBattleObj skips a unit whose index lies outside its
    // table.
    liAllyPosObj.assign(liAllyPos.size(), nullptr);
    liEnemyPosObj.assign(liAllyPos.size(), nullptr);
    // This only forgets the pointers; the units themselves were despawned by ResetData.
    liObjAlly.clear();
    liObjEnemy.clear();

    GlobalConfig& config = GlobalConfig::Get();
    // Static so that `level` can point at it safely beyond this block; its empty lists spawn
    // nothing.
    static const LvData kNoLevel;
    const LvData* level = &kNoLevel;
    const std::vector<LvData>& levels = RemoteConfig::Levels();
    int count = static_cast<int>(levels.size());
    if (count > 0) {
        // A saved level past the design replays the last one: with 50 levels, a saved 63 plays
        // index 49. The saved number itself stays 63.
        lv = engine::Mathf::Clamp(config.GetLv(), 0, count - 1);
        level = &levels[lv];
    } else {
        // The design must hold a level; without one the board stays empty rather than crash.
        engine::Log::Error("BattleManager: the level design has no levels");
        lv = 0;
    }

    // Allies written into the level take precedence over the player's saved formation, which is
    // loaded only when the design names none.
    if (!level->liAOData.empty()) {
        for (const BObjData& entry : level->liAOData) SpawnBattleObj(entry, ObjType::ALLY);
    } else if (std::optional<AllyData> saved = config.LoadAllyData()) {
        // `saved` is a local copy, which matters because each spawn calls SaveAllyData while this
        // loop is still running.
        for (const BObjData& entry : saved->liAOData) SpawnBattleObj(entry, ObjType::ALLY);
    }
    for (const BObjData& entry : level->liEOData) SpawnBattleObj(entry, ObjType::ENEMY);

    if (ui) {
        if (ui->lv) ui->lv->text = "LEVEL " + std::to_string(lv + 1);
        ui->UpdateProgressItem();
    }
    LogLevel();
    vsdk::AdsManager::Instance()->LoadCollapBanner();
    // Restarts the interval used by BattleEvent::CheckInterstitial, so time spent in the previous
    // level does not count towards an ad.
    if (BattleEvent::instance) BattleEvent::instance->timeStartGame = engine::Time::time();
}

// The level is raised first because Prepare reads it from GlobalConfig, and the units are
// despawned before Prepare clears the lists that name them.
void BattleManager::NextLevel() {
    GlobalConfig::Get().IncreaseLv();
    ResetData();
    Prepare();
    if (UIController* ui = UIController::instance) {
        ui->UpdateCardPrice();
        ui->UpdateBtnSpawnState();
    }
    NoteTryStart();
    if (Tutorial::instance) Tutorial::instance->CheckTutorial();
}

// The same sequence as NextLevel, with the saved level left alone and the card prices not
// refreshed.
void BattleManager::ReloadLevel() {
    ResetData();
    Prepare();
    if (UIController::instance) UIController::instance->UpdateBtnSpawnState();
    NoteTryStart();
    if (Tutorial::instance) Tutorial::instance->CheckTutorial();
}

// The lists still name the despawned units afterwards, so Prepare has to follow at once. Leaving
// the END state is what lets CheckEndGame decide the next battle.
void BattleManager::ResetData() {
    engine::ObjectPool& pool = engine::Engine::Get().pool();
    for (BattleObj* unit : liObjAlly) pool.Despawn(&unit->gameObject());
    for (BattleObj* unit : liObjEnemy) pool.Despawn(&unit->gameObject());
    state = G_STATE::PREPARE;
}

// Spawning makes each collider a trigger, which overlaps without pushing; this makes them solid.
// Units without a collider are passed over.
void BattleManager::ActiveObjCol() {
    for (BattleObj* unit : liObjAlly)
        if (unit->col) unit->col->isTrigger = false;
    for (BattleObj* unit : liObjEnemy)
        if (unit->col) unit->col->isTrigger = false;
}

void BattleManager::ActiveBattle() {
    // LogBattleEnd measures the length of the fight from here, so time spent arranging the board
    // is not included.
    battleStart_ = engine::Time::timeAsDouble();
    for (BattleObj* unit : liObjAlly) unit->ActiveBattle();
    for (BattleObj* unit : liObjEnemy) unit->ActiveBattle();
    if (camFollow) camFollow->StartGame();
    // A side that starts empty (no allies, no enemies, or all skipped) has no death to wait
    // for: the end check decides at once.
    CheckEndGame();
}

void BattleManager::CheckEndGame() {
    // One battle has one result: a death after the end (a projectile still in flight, or the
    // other side's last unit in the same exchange) must not start a second result sequence.
    if (state == G_STATE::END) return;
    // Only reports the case; the ally check below is what ends the battle.
    if (liObjAlly.empty() && liObjEnemy.empty())
        engine::Log::Info("BattleManager: neither side has a unit; the level is lost at once");
    // Allies are checked first, so when both sides have nobody left the result is a loss.
    if (!AnyAlive(liObjAlly)) {
        // State and result are set before anything else, since LogBattleEnd and ShowUIResult read
        // the result and any further call must find the battle ended.
        state = G_STATE::END;
        result = GAME_RESULT::LOSE;
        for (BattleObj* unit : liObjEnemy)
            if (!unit->isDie) unit->Victory();
        LogBattleEnd();
        StartRoutine(ShowUIResult());
        return;
    }
    if (!AnyAlive(liObjEnemy)) {
        state = G_STATE::END;
        result = GAME_RESULT::WIN;
        for (BattleObj* unit : liObjAlly)
            if (!unit->isDie) unit->Victory();
        LogBattleEnd();
        StartRoutine(ShowUIResult());
    }
}

// Sound, vibration and confetti come at once, and the screen follows after the delay.
engine::Routine BattleManager::ShowUIResult() {
    SoundManager* sound = SoundManager::instance;
    if (result == GAME_RESULT::LOSE) {
        if (sound) sound->PlayDefeat();
    } else {
        if (sound) sound->PlayVictory();
        SoundManager::VibrateIfSoundOn(SoundManager::kBuzzWin);
        if (confettiEfx) confettiEfx->Play();
    }
    co_await engine::WaitSeconds(kResultDelay);
    // The instance is looked up again after the wait, because the UI may have gone in the
    // meantime.
    if (UIController::instance) UIController::instance->ShowUIResult();
}

// This only reads the flag. While it stays 0, the request comes back at every Prepare from level
// LvShowRate on.
void BattleManager::CheckShowRate() {
    RemoteConfig* rc = RemoteConfig::instance;
    int level = GlobalConfig::Get().GetLv();
    if (rc && level >= rc->LvShowRate &&
        engine::PlayerPrefs::GetInt(GameDefine::is_show_rate, 0) == 0 && UIController::instance)
        UIController::instance->ShowRateUI();
}

// As with the rating request, but a DailyGiftMode of 0 turns it off whatever the level.
void BattleManager::CheckShowDailyGift() {
    RemoteConfig* rc = RemoteConfig::instance;
    int level = GlobalConfig::Get().GetLv();
    if (rc && rc->DailyGiftMode != 0 && level >= rc->LvShowDailyGift &&
        engine::PlayerPrefs::GetInt(GameDefine::is_show_daily_gift, 0) == 0 &&
        UIController::instance)
        UIController::instance->ShowDailyGiftUI();
}

std::string BattleManager::LevelEventName(int level) {
    // Integer division groups levels by tens from 30 on, which limits the number of event names:
    // 29 gives lv_29, 37 gives lv_30 and 142 gives lv_140.
    return "lv_" + std::to_string(level <= 29 ? level : level / 10 * 10);
}

void BattleManager::LogLevel() {
    int level = GlobalConfig::Get().GetLv();
    // The parameter carries the exact saved level, which the name no longer tells from 30 on.
    engine::Engine::Get().platform().analytics->LogEvent(
        LevelEventName(level), {{"level_in_game", static_cast<int64_t>(level)}});
}

// Coins and prices can change before the fight ends, so their starting values are copied here for
// LogBattleEnd. Without a UI the price fields keep what they held.
void BattleManager::NoteTryStart() {
    tryStart_.coins = GlobalConfig::Get().GetCoin();
    if (UIController* ui = UIController::instance) {
        tryStart_.dinoPrice = ui->dinoPrice;
        tryStart_.charPrice = ui->charPrice;
    }
}

void BattleManager::LogBattleEnd() {
    using engine::PlayerPrefs;
    int level = GlobalConfig::Get().GetLv();
    // Tries follow the saved level: a win moves it on, so the count starts again there.
    int tries = PlayerPrefs::GetInt(battle_try_lv, -1) == level
                    ? PlayerPrefs::GetInt(battle_try_count, 0) + 1
                    : 1;
    // Level and count are written as a pair, since the count means something only for the level
    // stored with it.
    PlayerPrefs::SetInt(battle_try_lv, level);
    PlayerPrefs::SetInt(battle_try_count, tries);
    // Rounded to hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35.
    double seconds = std::round((engine::Time::timeAsDouble() - battleStart_) * 100) / 100;
    engine::Engine::Get().platform().analytics->LogEvent(
        "battle_end", {{"level", static_cast<int64_t>(level)},
                       {"result", std::string(result == GAME_RESULT::WIN ? "WIN" : "LOSE")},
                       {"seconds", seconds},
                       {"try", static_cast<int64_t>(tries)},
                       // The result screen pays after this: the next battle's coins_start
                       // less this coins_end is what it paid, video bonus included.
                       {"coins_start", tryStart_.coins},
                       {"coins_end", static_cast<double>(GlobalConfig::Get().GetCoin())},
                       {"dino_price", tryStart_.dinoPrice},
                       {"char_price", tryStart_.charPrice}});
}

// --- placing units ------------------------------------------------------------------------

const std::string& BattleManager::TemplateName(bool isDino, int unitLevel) {
    // The result is a reference. Cached names stay put after Awake, while any other level shares
    // one scratch string that the next such call overwrites, so copy the name if it must last.
    if (unitLevel >= 0 && unitLevel <= kCachedLevels && !dinoNames_.empty())
        return isDino ? dinoNames_[unitLevel] : charNames_[unitLevel];
    nameScratch_ = (isDino ? GameDefine::prefix_dino : GameDefine::prefix_character) +
                   std::to_string(unitLevel);
    return nameScratch_;
}

void BattleManager::SpawnBattleObj(const BObjData& bObjData, ObjType type) {
    SpawnBattleObj(bObjData.type, bObjData.posIndex, type, bObjData.lv);
}

// Returns null, with an error logged, when the slot or the template does not exist. On success the
// unit stands on its slot, is listed on its side and is in the saved formation. It overwrites the
// slot's entry, so the caller must make sure the slot is free.
BattleObj* BattleManager::SpawnBattleObj(const std::string& charType, int posIndex, ObjType type,
                                         int unitLevel) {
    bool isEnemy = type == ObjType::ENEMY;
    bool isDino = Util::ConvertCharacterType(charType) == CharacterType::DINOSAUR;
    const std::string& name = TemplateName(isDino, unitLevel);
    const std::vector<engine::Transform*>& slots = isEnemy ? liEnemyPos : liAllyPos;
    std::vector<BattleObj*>& occupancy = isEnemy ? liEnemyPosObj : liAllyPosObj;
    // Checked before the pool is asked, so a bad index takes no object that would then have to be
    // returned.
    if (posIndex < 0 || posIndex >= static_cast<int>(slots.size()) ||
        posIndex >= static_cast<int>(occupancy.size())) {
        engine::Log::Error("BattleManager: slot " + std::to_string(posIndex) + " of " + name +
                           " is outside its side; the unit is skipped");
        return nullptr;
    }
    engine::ObjectPool& pool = engine::Engine::Get().pool();
    engine::GameObject* obj =
        pool.Spawn(name, engine::Vector3(0, 0, 0), engine::IdentityRotation());
    if (!obj) {
        engine::Log::Error("BattleManager: no unit template " + name + "; the unit is skipped");
        return nullptr;
    }
    obj->SetActive(true);
    obj->transform().SetPosition(slots[posIndex]->position());
    obj->transform().SetRotation(engine::IdentityRotation());

    GlobalConfig& config = GlobalConfig::Get();
    const std::vector<Card>& cards = isDino ? config.liDinoCard : config.liCharCard;
    // Levels count from 1 and cards from 0. With 10 dinosaur cards, level 1 reads card 0, level 10
    // reads card 9, and a level 12 dinosaur reads card 9 as well.
    int cardIndex =
        engine::Mathf::Clamp(unitLevel - 1, 0, static_cast<int>(config.liDinoCard.size()) - 1);
    BObjDetail detail;
    // Also covers an empty card list, in which case hp and atk keep the defaults of BObjDetail.
    if (cardIndex >= 0 && cardIndex < static_cast<int>(cards.size())) {
        detail.hp = cards[cardIndex].hp;
        detail.atk = cards[cardIndex].atk;
    }
    detail.type = type;
    detail.charType = Util::ConvertCharacterType(charType);
    detail.posIndex = posIndex;
    detail.lv = unitLevel;

    BattleObj* unit = obj->GetComponent<BattleObj>();
    // The assert vanishes in builds with NDEBUG, and the next line uses the pointer regardless, so
    // each template must carry the component.
    assert(unit && "a unit template needs a BattleObj component on its root");
    // Init has to come before the save below, because FormationInPlay reads the unit's detail.
    unit->Init(detail);
    occupancy[posIndex] = unit;
    (isEnemy ? liObjEnemy : liObjAlly).push_back(unit);
    // Stays a trigger while the board is being arranged, until ActiveObjCol makes it solid.
    if (unit->col) unit->col->isTrigger = true;
    config.SaveAllyData();
    return unit;
}

void BattleManager::SpawnRandomCharacter(int posIndex, int unitLevel) {
    SpawnRandom("CHARACTER", posIndex, unitLevel);
}

void BattleManager::SpawnRandomDino(int posIndex, int unitLevel) {
    SpawnRandom("DINOSAUR", posIndex, unitLevel);
}

void BattleManager::SpawnRandom(const std::string& charType, int posIndex, int unitLevel) {
    // -1 is how GetRandomPosIndex reports a full board. It is an ordinary case, so it ends quietly
    // here instead of being logged as an error by SpawnBattleObj.
    if (posIndex == -1) return;
    BattleObj* unit = SpawnBattleObj(charType, posIndex, ObjType::ALLY, unitLevel);
    if (!unit) return;
    unit->StartRoutine(unit->CDoScale());
    // This routine belongs to the manager, not the unit, so the effect is still returned to the
    // pool if the unit is merged away first.
    StartRoutine(CSpawnEfxSummon(unit->transform().position() + kEfxOffset));
    unit->PlaySpawnSound();
}

// Tries the rows 10-14, 5-9 and 0-4 in that order and picks at random within the first that has
// room. With 10-14 full and 6 and 8 free, `free` starts with 6 and 8 and one of them is returned.
int BattleManager::GetRandomPosIndex() {
    std::array<int, 5> free{};
    int count = 0;
    for (int rowStart : {10, 5, 0}) {
        count = 0;
        for (int i = rowStart; i < rowStart + 5; ++i)
            if (i < static_cast<int>(liAllyPosObj.size()) && !liAllyPosObj[i]) free[count++] = i;
        if (count > 0) break;
    }
    if (count == 0) return -1;
    return free[engine::Random::Range(0, count)];
}

// --- effects and coins --------------------------------------------------------------------

void BattleManager::SpawnEfxMerge(engine::Vector3 position) {
    StartRoutine(CSpawnEfxMerge(position));
}

void BattleManager::SpawnEfxSummon(engine::Vector3 position) {
    StartRoutine(CSpawnEfxSummon(position));
}

void BattleManager::SpawnHitEfx(engine::Vector3 position) {
    StartRoutine(CSpawnHitEfx(position));
}

engine::Routine BattleManager::CSpawnEfxMerge(engine::Vector3 position) {
    return CSpawnEfx(GameDefine::merge_vfx, position);
}

engine::Routine BattleManager::CSpawnEfxSummon(engine::Vector3 position) {
    return CSpawnEfx(GameDefine::summon_vfx, position);
}

engine::Routine BattleManager::CSpawnHitEfx(engine::Vector3 position) {
    return CSpawnEfx(GameDefine::hit_vfx, position);
}

engine::Routine BattleManager::CSpawnEfx(const std::string& templateName,
                                         engine::Vector3 position) {
    // Held as a Ref rather than a plain pointer because the object may be destroyed during the
    // wait; the test afterwards then skips the despawn.
    engine::Ref<engine::GameObject> efx =
        engine::Engine::Get().pool().Spawn(templateName, position, engine::IdentityRotation());
    co_await engine::WaitSeconds(kEfxSeconds);
    if (efx) engine::Engine::Get().pool().Despawn(efx.get());
}

// Pays for damage in proportion to the dearer of the two card prices: with prices 120 and 90, an
// attack price of 40 and 10 damage, 120 / 40 * 10 gives 30. Without a UI the price is 0 and
// nothing is earned.
void BattleManager::SpawnDropMoney(engine::Vector3 position, int dmg) {
    UIController* ui = UIController::instance;
    float price = ui ? engine::Mathf::Max(ui->dinoPrice, ui->charPrice) : 0.f;
    float amount = price / Util::GetAtkPrice() * static_cast<float>(dmg);
    // Rounded before it is shown or added, so the label and the coins work from the same whole
    // amount.
    amount = static_cast<float>(engine::Mathf::RoundToInt(amount));

    // Taking the camera's rotation keeps the label parallel to the view, so it can be read from
    // the battle camera's angle.
    engine::Quaternion rotation = cam ? cam->transform().rotation() : engine::IdentityRotation();
    engine::Transform* parent = worldCanvas ? &worldCanvas->transform() : nullptr;
    engine::GameObject* label =
        engine::Engine::Get().pool().Spawn(GameDefine::drop_money, position, rotation, parent);
    if (label) {
        // A pooled label may come back with the scale its last use left.
        label->transform().localScale = engine::Vector3(1, 1, 1);
        if (DropMoney* drop = label->GetComponent<DropMoney>(); drop && drop->money) {
            Util::ShortNumber shown = Util::ShortNumberOf(amount);
            // The string is rebuilt only when the shown number changes, so a run of equal hits
            // reuses one text.
            if (!(shown == dropNumber_)) {
                dropNumber_ = shown;
                dropText_ = "$" + Util::ConvertNumber(amount);
            }
            drop->money->text = dropText_;
        }
        label->SetActive(true);
    }
    // Added even when no label could be spawned. coinEarn holds this level's earnings alone, since
    // Prepare sets it back to 0.
    coin += amount;
    coinEarn += amount;
    UpdateCoinUI();
}

}  // namespace game
