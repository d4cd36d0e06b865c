// The board input step, the slot lookup and the merge of two equal units.
#include "game/battle/BattleEvent.h"

#include <cmath>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/battle/BattleManager.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/data/Util.h"
#include "game/ui/UIController.h"
#include "game/units/BattleObj.h"
#include "game/units/SoundManager.h"
#include "vsdk/ads/AdsManager.h"

namespace game {

namespace {

// Both halves of the merge rule use this cap: CheckSameObj refuses a pair already at it, and
// UpgradeLv clamps to it.
constexpr int kTopLevel = 10;
constexpr float kHighlightLift = 0.03f;

// The battle's own camera wins over the main one. The result can still be null, so callers test it
// before casting a ray.
engine::Camera* BoardCamera() {
    BattleManager* bm = BattleManager::instance;
    return bm && bm->cam ? bm->cam : engine::Camera::main();
}

// The layer mask lets the ray meet only the board, so colliders on other layers cannot stop it.
// The origin returned on a miss is a filler: read `hit` before using the point.
engine::Vector3 BoardPoint(const engine::Ray& ray, bool& hit) {
    engine::RaycastHit info;
    hit = engine::Physics::Raycast(ray, info, std::numeric_limits<float>::infinity(),
                                   BattleEvent::kBoardLayerMask);
    return hit ? info.point : engine::Vector3(0, 0, 0);
}

void MoveTo(engine::GameObject* obj, engine::Vector3 position) {
    if (obj) obj->transform().SetPosition(position);
}

}  // namespace

void BattleEvent::Awake() {
    ClaimInstance();
}

void BattleEvent::Start() {
    BattleManager* bm = BattleManager::instance;
    if (bm && bm->pointSelect) {
        // Moved first and activated second, so the highlight does not show at the place it had in
        // the scene.
        MoveTo(bm->pointSelect, kHidden);
        bm->pointSelect->SetActive(true);
    }
}

void BattleEvent::Update() {
    GameInput();
}

engine::Vector3 BattleEvent::FingerPoint(bool& hit) const {
    engine::Camera* cam = BoardCamera();
    if (!cam) {
        hit = false;
        return {0, 0, 0};
    }
    return BoardPoint(cam->ScreenPointToRay(engine::Input::mousePosition()), hit);
}

// The ray goes through the unit, not the finger. A picked unit is raised and shifted in z, so the
// slot is judged by where the unit appears over the board as seen from the camera.
engine::Vector3 BattleEvent::UnitPoint(bool& hit) const {
    engine::Camera* cam = BoardCamera();
    if (!cam || !currBObj) {
        hit = false;
        return {0, 0, 0};
    }
    engine::Vector3 from = cam->transform().position();
    engine::Vector3 to = currBObj->transform().position();
    engine::Vector3 dir = to - from;
    float length = glm::length(dir);
    // Tested before the division below, which has no usable result when the camera and the unit
    // share a position.
    if (length <= 0.00001f) {
        hit = false;  // the zero direction meets nothing
        return {0, 0, 0};
    }
    return BoardPoint(engine::Ray{from, dir / length}, hit);
}

// Cell size comes from the grid itself: half the x gap between slots 0 and 1, and half the z gap
// between slots 0 and 5, the start of the next row. With gaps of 2 and 3, a slot at (0, 0) holds x
// from -1 to 1 and z from -1.5 to 1.5. The slots must therefore be evenly spaced, five to a row.
int BattleEvent::GetAllyPos(engine::Vector3 p) const {
    BattleManager* bm = BattleManager::instance;
    // Slot 5 is read below, so fewer than six slots give no cell size.
    if (!bm || bm->liAllyPos.size() < 6) return -1;
    const auto& slots = bm->liAllyPos;
    engine::Vector3 origin = slots[0]->position();
    float xRange = std::abs((slots[1]->position().x - origin.x) * 0.5f);
    float zRange = std::abs((slots[5]->position().z - origin.z) * 0.5f);
    for (size_t i = 0; i < slots.size(); ++i) {
        engine::Vector3 c = slots[i]->position();
        if (c.x - xRange <= p.x && p.x <= c.x + xRange && c.z - zRange <= p.z &&
            p.z <= c.z + zRange)
            return static_cast<int>(i);
    }
    return -1;
}

// False means occupied or out of range, so a caller that takes false for "occupied" must have a
// valid index already.
bool BattleEvent::CheckEmptyAllyPos(int allyIndex) const {
    BattleManager* bm = BattleManager::instance;
    return bm && allyIndex >= 0 && allyIndex < static_cast<int>(bm->liAllyPosObj.size()) &&
           !bm->liAllyPosObj[allyIndex];
}

// The unit also matches itself when asked about its own slot. Callers compare the slot with
// posIndex first; without that, a drop at home would count as a merge.
bool BattleEvent::CheckSameObj(int allyIndex) const {
    BattleManager* bm = BattleManager::instance;
    if (!bm || !currBObj || allyIndex < 0 || allyIndex >= static_cast<int>(bm->liAllyPosObj.size()))
        return false;
    const BattleObj* other = bm->liAllyPosObj[allyIndex];
    if (!other) return false;
    return other->detail.charType == currBObj->detail.charType &&
           other->detail.lv == currBObj->detail.lv && currBObj->detail.lv < kTopLevel;
}

// This repeats the decisions of Drop without changing the board. Change the two together, or the
// highlight will promise a slot the drop does not use.
int BattleEvent::DropTarget(bool& merge) const {
    merge = false;
    BattleManager* bm = BattleManager::instance;
    const BattleObj* unit = currBObj.get();
    if (!bm || !unit) return -1;
    bool hit = false;
    engine::Vector3 q = UnitPoint(hit);  // before SlotAt reads `hit`
    int slot = SlotAt(q, hit);
    int home = unit->posIndex;
    // A posIndex outside the slots leaves no home, and every go-home case then answers -1.
    int homeSlot = home >= 0 && home < static_cast<int>(bm->liAllyPos.size()) ? home : -1;
    if (slot == -1 || slot == home) return homeSlot;
    if (CheckEmptyAllyPos(slot)) return slot;
    if (CheckSameObj(slot)) {
        merge = true;
        return slot;
    }
    return homeSlot;
}

void BattleEvent::UpdatePointSelect() {
    BattleManager* bm = BattleManager::instance;
    if (!bm) return;
    bool merge = false;
    int slot = DropTarget(merge);
    if (slot == -1)
        MoveTo(bm->pointSelect, kHidden);
    else
        MoveTo(bm->pointSelect,
               bm->liAllyPos[slot]->position() + engine::Vector3(0, kHighlightLift, 0));
}

// The three stages are tested one after another, not as alternatives, so a press and a release
// reported in the same frame still pick the unit up and drop it.
void BattleEvent::GameInput() {
    BattleManager* bm = BattleManager::instance;
    if (!bm) return;
    // No finger on the screen this frame: nothing to follow, so no ray is cast.
    if (!engine::Input::GetMouseButtonDown(0) && !engine::Input::GetMouseButton(0) &&
        !engine::Input::GetMouseButtonUp(0))
        return;
    bool hit = false;
    engine::Vector3 p = FingerPoint(hit);

    if (engine::Input::GetMouseButtonDown(0)) {
        MoveTo(bm->cube, p);
        int slot = SlotAt(p, hit);
        // GetAllyPos gives an index into liAllyPos, and Prepare sizes liAllyPosObj to match, so
        // past this test the slot holds a unit and the pointer below is not null.
        if (slot == -1 || CheckEmptyAllyPos(slot)) {
            currBObj = nullptr;
        } else {
            currBObj = bm->liAllyPosObj[slot];
            engine::Transform& t = currBObj->transform();
            engine::Vector3 at = t.position();
            const RemoteTuning& tuning = RemoteConfig::Tuning();
            const RemoteTuning& defaults = RemoteTuning::Defaults();
            // A lift that is not finite would put the unit nowhere and no drop would merge.
            float ySelected =
                std::isfinite(tuning.YSelected) ? tuning.YSelected : defaults.YSelected;
            float zSelected =
                std::isfinite(tuning.ZSelected) ? tuning.ZSelected : defaults.ZSelected;
            // Height is replaced while z is shifted: with YSelected 1 and ZSelected 0.5, a unit at
            // (2, 0, 3) goes to (2, 1, 3.5).
            t.SetPosition({at.x, ySelected, at.z + zSelected});
        }
        // Drag steps start from the press point, so the unit keeps its offset from the finger
        // instead of snapping under it.
        prevMousePos = p;
    }

    // A finger off the board gives no point to follow: the unit waits where it is rather than
    // jumping towards the origin.
    if (engine::Input::GetMouseButton(0) && currBObj && hit) {
        // Only the change since the last board point is applied. After a stretch off the board
        // that point is still the old one, so the first step back covers the whole gap and the
        // offset is kept.
        engine::Vector3 delta = p - prevMousePos;
        prevMousePos = p;
        currBObj->transform().Translate(delta);
        UpdatePointSelect();
    }

    if (engine::Input::GetMouseButtonUp(0) && currBObj) Drop();
}

// Settles the unit by the slot under its own ray: home, an empty slot or a merge. The highlight is
// then put away and the ad timer checked, whichever case applied.
void BattleEvent::Drop() {
    BattleManager& bm = BattleManager::Get();
    BattleObj* unit = currBObj.get();
    bool hit = false;
    engine::Vector3 q = UnitPoint(hit);
    MoveTo(bm.cube, q);
    int slot = SlotAt(q, hit);
    int home = unit->posIndex;
    bool validHome = home >= 0 && home < static_cast<int>(bm.liAllyPos.size());

    // Three cases go home: no slot, the unit's own slot, and a slot held by a unit that is not its
    // equal.
    if (slot == -1 || slot == home || (!CheckEmptyAllyPos(slot) && !CheckSameObj(slot))) {
        if (validHome) unit->transform().SetPosition(bm.liAllyPos[home]->position());
    } else if (CheckEmptyAllyPos(slot)) {
        unit->transform().SetPosition(bm.liAllyPos[slot]->position());
        // The old entry is cleared only while it still names this unit, so another unit registered
        // there is not wiped.
        if (validHome && bm.liAllyPosObj[home] == unit) bm.liAllyPosObj[home] = nullptr;
        // The slot table and posIndex must agree before the save, because FormationInPlay reads
        // both.
        unit->posIndex = slot;
        bm.liAllyPosObj[slot] = unit;
        if (GlobalConfig::instance) GlobalConfig::instance->SaveAllyData();
    } else {
        // No save is needed here: SpawnBattleObj saves when it places the merged unit.
        UpgradeLv(unit, bm.liAllyPosObj[slot]);
    }

    MoveTo(bm.pointSelect, kHidden);
    CheckInterstitial();
}

void BattleEvent::CheckInterstitial() {
    RemoteConfig* rc = RemoteConfig::instance;
    GlobalConfig* config = GlobalConfig::instance;
    if (!rc || !config) return;
    float now = engine::Time::time();
    // With TimeInterIG 60 and an interval begun at 100, a release at 159 asks for nothing and one
    // at 160 does.
    if (now - timeStartGame >= static_cast<float>(rc->TimeInterIG) &&
        config->GetLv() >= rc->LvInterIG) {
        // The interval restarts with the request, whether or not an ad is shown. The level passed
        // on is counted from 1, as on the level label.
        timeStartGame = now;
        vsdk::AdsManager::Instance()->RequestInterstitialAd(nullptr, nullptr, config->GetLv() + 1,
                                                            vsdk::LevelDifficulty::Normal, "");
    }
}

// The order matters: slots are freed, the new unit is spawned, the old ones leave liObjAlly, and
// only then do they return to the pool, since the steps before still read them.
void BattleEvent::UpgradeLv(BattleObj* startObj, BattleObj* endObj) {
    BattleManager* bm = BattleManager::instance;
    if (!bm || !startObj || !endObj) return;
    auto clearSlot = [bm](int slot) {
        if (slot >= 0 && slot < static_cast<int>(bm->liAllyPosObj.size()))
            bm->liAllyPosObj[slot] = nullptr;
    };
    // Freed before the spawn because SpawnBattleObj saves the formation; an old unit still in its
    // slot would be saved beside the merged one.
    clearSlot(startObj->posIndex);
    clearSlot(endObj->posIndex);

    int newLv = engine::Mathf::Clamp(startObj->detail.lv + 1, 1, kTopLevel);
    CharacterType family = startObj->detail.charType;
    engine::Vector3 target = endObj->transform().position();
    // The new unit takes endObj's slot but the family and side of startObj, which CheckSameObj has
    // matched in family and level.
    BattleObj* merged = bm->SpawnBattleObj(CharacterTypeName(family), endObj->posIndex,
                                           startObj->detail.type, newLv);
    bm->SpawnEfxMerge(target + BattleManager::kEfxOffset);
    if (merged) {
        merged->PlayMergeSound();
        SoundManager::VibrateIfSoundOn(SoundManager::kBuzzMerge);
        merged->StartRoutine(merged->CDoScale());
    }

    // A unit left in the list would still count as alive in CheckEndGame and be despawned a second
    // time by ResetData.
    for (BattleObj* old : {startObj, endObj}) {
        auto it = std::find(bm->liObjAlly.begin(), bm->liObjAlly.end(), old);
        if (it == bm->liObjAlly.end())
            engine::Log::Error("Error");
        else
            bm->liObjAlly.erase(it);
    }

    // Cards count from 0 and levels from 1: two units of level 3 make level 4, which is card 3.
    // The card is shown only while it is still locked.
    int cardIndex = newLv - 1;
    if (!Util::IsUnlock(family, cardIndex) && GlobalConfig::instance && UIController::instance) {
        const std::vector<Card>& cards = family == CharacterType::CHARACTER
                                             ? GlobalConfig::instance->liCharCard
                                             : GlobalConfig::instance->liDinoCard;
        if (cardIndex < static_cast<int>(cards.size()))
            UIController::instance->ShowNewCardUI(cards[cardIndex]);
    }

    engine::ObjectPool& pool = engine::Engine::Get().pool();
    pool.Despawn(&startObj->gameObject());
    pool.Despawn(&endObj->gameObject());
}

}  // namespace game
