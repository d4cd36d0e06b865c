// The board input through the real pointer: slot lookup, pick and lift, move, merge, the drops
// that send a unit home, the new-card popup after a merge and the in-game interstitial pacing.
#include "game/battle/BattleEvent.h"

#include <gtest/gtest.h>

#include <limits>

#include "../BattleFixture.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ResourceStore.h"
#include "game/data/GameDefine.h"
#include "game/data/Util.h"
#include "game/ui/NewCardUI.h"
#include "vsdk/ads/AdsManager.h"

namespace game::test {
namespace {

using engine::PlayerPrefs;
using engine::Vector2;
using engine::Vector3;

// Drives the board through simulated pointer input and checks what a finger does to the ally
// formation. A press turns a world point into a screen point, the next frame lets the battle code
// look for a unit there, and a picked unit follows the pointer until the release. The drop is
// judged by where the camera sees the lifted unit, not by the finger, so the drag helper works
// backwards from the wanted spot to a finger position. Results are read from the slot array, the
// ally list, the unit and the saved JSON, which have to agree after a drop.
struct BattleEventTest : BattleFixture {
    int popups = 0;  // new-card popups opened

    void SetUp() override {
        BattleFixture::SetUp();
        // The board surface on layer 8 under both sides; the origin lies on slot 2's cell edge.
        engine::GameObject* surface = engine::GameObject::Create("surface");
        surface->layer = 8;
        // Half the box height below zero, so the top of the 0.1-high box lies at y = 0; 10 by 14
        // then covers x from -5 to 5 and z from -7 to 7.
        surface->transform().SetPosition({0, -0.05f, 0});
        auto* box = surface->AddComponent<engine::BoxCollider>();
        box->size = {10, 0.1f, 14};
        box->isTrigger = true;
        bm->pointSelect = engine::GameObject::Create("pointSelect");
        bm->cube = engine::GameObject::Create("cube");
        engine.resources().RegisterTemplate("Prefabs/NewCardUI", [this](engine::Transform* p) {
            ++popups;
            engine::GameObject* o = engine::GameObject::Create("NewCardUI", p);
            o->AddComponent<NewCardUI>();
            return o;
        });
        // Every card unlocked unless a test locks one.
        for (int id = 0; id < 10; ++id) {
            // A card id is one less than the unit level, so ids 0 to 9 stand for levels 1 to 10.
            // With them unlocked, a merge opens no popup.
            Util::SetUnlock(CharacterType::DINOSAUR, id);
            Util::SetUnlock(CharacterType::CHARACTER, id);
        }
    }

    Vector2 Screen(Vector3 world) {
        Vector3 s = bm->cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vector3 Slot(int i) { return bm->liAllyPos[i]->position(); }

    // The frame after the pointer change is needed: the battle code reacts to input while the
    // engine ticks, so without it nothing would be picked yet.
    void Press(Vector2 at) {
        engine.input().SetPointer(true, at);
        Frames(1);
    }
    // Lets go at the pointer's last position, so the drop is judged where the drag ended.
    void Release() {
        engine.input().SetPointer(false, engine.input().position());
        Frames(1);
    }
    // Picks the unit on `from` and carries it over a few frames until the camera sees it over
    // `target` (where the drop looks), then lets go.
    void DragUnitOver(int from, Vector3 target) {
        // A failed ASSERT leaves just this helper, not the calling test, which then goes on to its
        // own checks.
        BattleObj* unit = bm->liAllyPosObj[from];
        ASSERT_NE(unit, nullptr);
        // Taken before the press, because picking lifts the unit and its position then no longer
        // marks the slot.
        Vector2 start = Screen(unit->transform().position());
        Press(start);
        ASSERT_EQ(battleEvent->currBObj.get(), unit);
        // Finds the board point under the finger. The unit moves by as much as this point does, so
        // the rest of the drag is worked out from it.
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(bm->cam->ScreenPointToRay(Vector3(start, 0)), hit,
                                             std::numeric_limits<float>::infinity(), 1 << 8));
        Vector3 eye = bm->cam->transform().position();
        Vector3 lifted = unit->transform().position();
        // Point on the line from the eye to the target at the unit's lifted height. With the eye
        // at height 10, the unit at 1.5 and the target at 0, the factor is 8.5 / 10 = 0.85 of the
        // way, so the camera sees the unit exactly over the target.
        Vector3 wanted = eye + (target - eye) * ((eye.y - lifted.y) / (eye.y - target.y));
        // Shifts the finger by the same offset the unit has to travel; the height is then set back
        // to the board's, so rounding can't lift the point off it.
        Vector3 finger = hit.point + (wanted - lifted);
        finger.y = hit.point.y;
        Vector2 end = Screen(finger);
        for (int i = 1; i <= 4; ++i) {
            engine.input().MovePointer(start + (end - start) * (i / 4.f));
            Frames(1);
        }
        Release();
    }
    void Drag(int from, int to) { DragUnitOver(from, Slot(to)); }
    std::string Saved() { return PlayerPrefs::GetString(GameDefine::ally_data); }
};

// A cell reaches one unit from its slot in x and z, and height plays no part. Points on a shared
// border belong to the lower slot index, and points outside the ally block give -1.
TEST_F(BattleEventTest, SlotLookupOwnsOneCellPerSlotBordersToTheLowerIndex) {
    Begin();
    // Slots 2 apart: slot 0 at (-4, -1), slot 1 at (-2, -1), slot 5 at (-4, -3).
    struct Case {
        Vector3 p;
        int slot;
    };
    // x = -3 lies midway between slots 0 and 1 and goes to 0, while -2.99 goes to 1. (-3, -2) is
    // the corner shared by slots 0, 1, 5 and 6 and also goes to 0. The outer border at -5 still
    // counts, -5.01 doesn't.
    for (Case c : {Case{{-4, 0, -1}, 0}, Case{{-3, 0, -1}, 0}, Case{{-2.99f, 0, -1}, 1},
                   Case{{-4, 0, -2}, 0}, Case{{-4, 0, -2.01f}, 5}, Case{{-3, 0, -2}, 0},
                   Case{{-5, 0, 0}, 0}, Case{{-5.01f, 0, -1}, -1}, Case{{0, 0, 0.01f}, -1},
                   Case{{4, 9, -5}, 14}, Case{{5, 0, -6}, 14}, Case{{0, 0, -6.01f}, -1}})
        EXPECT_EQ(battleEvent->GetAllyPos(c.p), c.slot) << c.p.x << " " << c.p.z;
}

TEST_F(BattleEventTest, PressPicksAndLiftsOnlyAUnitTheFingerRayFindsOnTheBoard) {
    // The lift is configured: a picked unit stands at its slot plus (0, YSelected, ZSelected),
    // here 1.5 up and 0.25 towards the enemy side.
    rc->YSelected = 1.5f;
    rc->ZSelected = 0.25f;
    Begin();
    BattleObj* unit = PlaceDino(2, ObjType::ALLY);
    Press(Screen(Slot(2)));
    EXPECT_EQ(battleEvent->currBObj.get(), unit);
    EXPECT_EQ(unit->transform().position(), Slot(2) + Vector3(0, 1.5f, 0.25f));
    Release();
    EXPECT_EQ(unit->transform().position(), Slot(2));  // dropped where it was: home

    PlaceDino(1, ObjType::ENEMY);
    struct Case {
        const char* what;
        Vector2 at;
    };
    for (Case c : {Case{"empty slot", Screen(Slot(7))}, Case{"enemy side", Screen({-2, 0, 1})},
                   // Meets no board: the world origin it stands for is on slot 2's cell.
                   Case{"sky", {540, 1900}}}) {
        SCOPED_TRACE(c.what);
        Press(c.at);
        EXPECT_EQ(battleEvent->currBObj.get(), nullptr);
        Release();
        EXPECT_EQ(unit->transform().position(), Slot(2));
    }
}

TEST_F(BattleEventTest, DroppingOnAnEmptySlotMovesTheUnitAndSavesTheFormation) {
    Begin();
    BattleObj* unit = PlaceChar(12, ObjType::ALLY, 2);
    Drag(12, 6);
    // The unit's own index, both slot entries, the position and the saved formation must change
    // together; if one lagged behind, a later drag or level start would work from a wrong
    // formation.
    EXPECT_EQ(unit->posIndex, 6);
    EXPECT_EQ(bm->liAllyPosObj[6], unit);
    EXPECT_EQ(bm->liAllyPosObj[12], nullptr);
    EXPECT_EQ(unit->transform().position(), Slot(6));
    EXPECT_EQ(Saved(), R"({"liAOData":[{"type":"CHARACTER","lv":2,"posIndex":6}]})");
    EXPECT_EQ(bm->pointSelect->transform().position(), BattleEvent::kHidden);
}

TEST_F(BattleEventTest, TheHighlightShowsWhereTheDropWillLand) {
    Begin();
    BattleObj* unit = PlaceDino(10, ObjType::ALLY, 2);
    PlaceDino(6, ObjType::ALLY, 2);  // equal: a merge
    PlaceDino(7, ObjType::ALLY, 3);  // different: the unit would go home
    Vector3 raised(0, 0.03f, 0);
    Press(Screen(Slot(10)));
    // Lifted, the unit is seen over a point further from the camera, still in slot 10's cell.
    bool merge = true;
    // Starts as true so that the check below proves DropTarget writes the flag even when there is
    // nothing to merge with.
    EXPECT_EQ(battleEvent->DropTarget(merge), 10);
    EXPECT_FALSE(merge);
    EXPECT_EQ(bm->pointSelect->transform().position(), Slot(10) + raised);
    struct Case {
        const char* over;
        Vector3 at;
        int lands;
        bool merges;
    };
    // The unit stays held between the cases, so each one starts where the last one left it. Where
    // no move or merge is possible, the highlight falls back to slot 10, the unit's home.
    for (const Case& c :
         {Case{"an empty slot", Slot(11), 11, false}, Case{"an equal unit", Slot(6), 6, true},
          Case{"a different unit", Slot(7), 10, false},
          Case{"the enemy side", {-4, 0, 3}, 10, false}}) {
        SCOPED_TRACE(c.over);
        // Carry the unit until the camera sees it over the point.
        Vector3 eye = bm->cam->transform().position();
        Vector3 lifted = unit->transform().position();
        Vector3 wanted = eye + (c.at - eye) * ((eye.y - lifted.y) / (eye.y - c.at.y));
        engine::RaycastHit hit;
        // Cast anew for each case because the pointer has moved; an old hit point would give the
        // wrong offset to the finger.
        ASSERT_TRUE(engine::Physics::Raycast(
            bm->cam->ScreenPointToRay(Vector3(engine.input().position(), 0)), hit,
            std::numeric_limits<float>::infinity(), 1 << 8));
        Vector3 finger = hit.point + (wanted - lifted);
        finger.y = hit.point.y;
        engine.input().MovePointer(Screen(finger));
        Frames(1);
        EXPECT_EQ(battleEvent->DropTarget(merge), c.lands);
        EXPECT_EQ(merge, c.merges);
        EXPECT_EQ(bm->pointSelect->transform().position(), Slot(c.lands) + raised);
    }
    // A finger off the board gives nothing to follow: the unit waits.
    Vector3 before = unit->transform().position();
    engine.input().MovePointer({540, 1900});
    Frames(1);
    EXPECT_EQ(unit->transform().position(), before);
    Release();
    EXPECT_EQ(unit->transform().position(), Slot(10)) << "over the enemy side it goes home";
    EXPECT_EQ(bm->pointSelect->transform().position(), BattleEvent::kHidden);
}

TEST_F(BattleEventTest, EqualUnitsMergeIntoOneOfTheNextLevelOnTheTargetSlot) {
    Begin();
    BattleObj* dragged = PlaceDino(4, ObjType::ALLY, 3);
    BattleObj* target = PlaceDino(9, ObjType::ALLY, 3);
    BattleObj* other = PlaceChar(0, ObjType::ALLY, 3);
    Drag(4, 9);
    BattleObj* merged = bm->liAllyPosObj[9];
    ASSERT_NE(merged, nullptr);
    EXPECT_NE(merged, target);
    EXPECT_EQ(merged->detail.lv, 4);
    EXPECT_EQ(merged->detail.charType, CharacterType::DINOSAUR);
    EXPECT_EQ(merged->detail.hp, 400);  // from the level-4 card
    EXPECT_EQ(bm->liAllyPosObj[4], nullptr);
    // The untouched warrior stays and the merged unit is appended, although the warrior was placed
    // after both dinosaurs. The saved JSON below follows the same order.
    EXPECT_EQ(bm->liObjAlly, (std::vector<BattleObj*>{other, merged}));
    EXPECT_FALSE(dragged->gameObject().activeSelf());  // both back in the pool
    EXPECT_FALSE(target->gameObject().activeSelf());
    EXPECT_EQ(ActiveCount("merge_vfx"), 1);
    EXPECT_EQ(CountPlayed("merge"), 1);
    // A merge has its own sound and effect; the summon pair belongs to buying and must not run as
    // well.
    EXPECT_EQ(CountPlayed("spawn"), 0);
    EXPECT_EQ(ActiveCount("summon_vfx"), 0);
    EXPECT_EQ(Saved(), R"({"liAOData":[{"type":"CHARACTER","lv":3,"posIndex":0},)"
                       R"({"type":"DINOSAUR","lv":4,"posIndex":9}]})");
    // 40 frames are 0.8 s, longer than the 0.6 s in which the locked-card test sees its popup, so
    // a popup opened by mistake would be counted.
    Frames(40);
    EXPECT_EQ(popups, 0);  // the level-4 card is unlocked
}

TEST_F(BattleEventTest, UnmergeableDropsSendTheUnitHomeAndSaveNothing) {
    struct Case {
        const char* what;
        BObjData dragged, occupant;  // occupant lv 0: the target slot stays empty
        int to;
    };
    Begin();
    // Only family and level decide a merge, with level 10 as the ceiling: two level-10 warriors
    // are equal, yet there is no level-11 card for the result.
    for (Case c : {Case{"other family", {"DINOSAUR", 3, 10}, {"CHARACTER", 3, 11}, 11},
                   Case{"other level", {"DINOSAUR", 3, 10}, {"DINOSAUR", 4, 11}, 11},
                   Case{"both level 10", {"CHARACTER", 10, 10}, {"CHARACTER", 10, 11}, 11},
                   Case{"own slot", {"DINOSAUR", 3, 10}, {"DINOSAUR", 0, 0}, 10}}) {
        SCOPED_TRACE(c.what);
        // Cleared before Prepare, which would otherwise bring back the units saved by the previous
        // case and fill slots 10 and 11.
        PlayerPrefs::DeleteKey(GameDefine::ally_data);
        bm->ResetData();
        bm->Prepare();
        Frames(1);
        BattleObj* unit = Place(c.dragged.type, 10, ObjType::ALLY, c.dragged.lv);
        BattleObj* occupant =
            c.occupant.lv ? Place(c.occupant.type, 11, ObjType::ALLY, c.occupant.lv) : nullptr;
        // Read after placing, since placing a unit saves the formation; the comparison then covers
        // the drop alone.
        std::string saved = Saved();
        Drag(10, c.to);
        EXPECT_EQ(unit->transform().position(), Slot(10));
        EXPECT_EQ(unit->posIndex, 10);
        EXPECT_EQ(bm->liAllyPosObj[10], unit);
        EXPECT_EQ(bm->liAllyPosObj[11], occupant);
        EXPECT_EQ(Saved(), saved);
    }
    // Off the board: the camera sees the carried unit over the enemy side.
    BattleObj* unit = bm->liAllyPosObj[10];
    DragUnitOver(10, {0, 0, 3});
    EXPECT_EQ(unit->transform().position(), Slot(10));
    EXPECT_EQ(bm->liAllyPosObj[10], unit);
}

TEST_F(BattleEventTest, MergeToALockedCardOpensTheNewCardPopupWithThatCard) {
    struct Case {
        const char* family;
        CharacterType type;
    };
    Begin();
    for (Case c :
         {Case{"DINOSAUR", CharacterType::DINOSAUR}, Case{"CHARACTER", CharacterType::CHARACTER}}) {
        SCOPED_TRACE(c.family);
        // Wipes the unlocks made in the setup together with the saved formation. Card 0 alone is
        // unlocked again, so the card reached by the merge is locked.
        PlayerPrefs::DeleteAll();
        Util::SetUnlock(c.type, 0);
        bm->ResetData();
        bm->Prepare();
        Frames(1);
        Place(c.family, 5, ObjType::ALLY, 5);
        Place(c.family, 6, ObjType::ALLY, 5);
        popups = 0;
        Drag(5, 6);
        EXPECT_EQ(bm->liAllyPosObj[6]->detail.lv, 6);
        Frames(30);  // the popup follows after a short pause
        ASSERT_EQ(popups, 1);
        auto* popup = ui->gameObject().GetComponentInChildren<NewCardUI>(true);
        ASSERT_NE(popup, nullptr);
        // Two level-5 units give level 6, whose card id is 6 - 1 = 5.
        EXPECT_EQ(popup->shownCard().id, 5);
        EXPECT_EQ(popup->shownCard().type, c.type);
        EXPECT_FALSE(Util::IsUnlock(c.type, 5));  // unlocking is the popup's business
        // Removed so the search under the UI object in the next case can't find this popup instead
        // of the new one.
        engine::Destroy(&popup->gameObject());
    }
}

TEST_F(BattleEventTest, AMergedUnitMissingFromTheAllyListIsReportedAndTheMergeGoesOn) {
    std::vector<std::string> errors;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    Begin();
    BattleObj* a = PlaceDino(0, ObjType::ALLY, 2);
    PlaceDino(1, ObjType::ALLY, 2);
    // Takes the first-placed unit out of the list but leaves it in its slot, so the two records
    // disagree when the merge looks for it.
    bm->liObjAlly.erase(bm->liObjAlly.begin());
    battleEvent->UpgradeLv(a, bm->liAllyPosObj[1]);
    // Taken off before the ASSERT below can return early: the sink refers to the local error list,
    // which ends with this function.
    engine::Log::SetSink(nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"Error"});
    ASSERT_EQ(bm->liObjAlly.size(), 1u);
    EXPECT_EQ(bm->liObjAlly[0]->detail.lv, 3);
    EXPECT_EQ(bm->liAllyPosObj[0], nullptr);
}

TEST_F(BattleEventTest, InGameInterstitialIsPacedByBoardReleasesFromTheSecondLevelIndexOn) {
    rc->TimeInterIG = 30;
    rc->LvInterIG = 2;
    struct Case {
        int level;
        std::vector<float> releaseAfter;  // seconds since the level started, ascending
        std::vector<int> requests;        // interstitial requests counted after each release
    };
    Begin();
    // On level 2 the releases at 10 and 29 s come too early and 31 s makes the first request. 45 s
    // is just 14 s after that one, while 62 s is 31 s after it and makes the second. Levels 0 and
    // 1 lie below LvInterIG and request nothing, however long the wait.
    for (Case c : {Case{2, {10, 29, 31, 45, 62}, {0, 0, 1, 1, 2}}, Case{3, {31, 31.5f}, {1, 1}},
                   Case{1, {31, 70}, {0, 0}}, Case{0, {100}, {0}}}) {
        SCOPED_TRACE(c.level);
        PlayerPrefs::SetInt("lv", c.level);
        PlayerPrefs::DeleteKey(GameDefine::ally_data);
        bm->ResetData();
        bm->Prepare();
        float start = engine::Time::time();
        PlaceDino(3, ObjType::ALLY);
        vsdk::AdsManager* ads = vsdk::AdsManager::Instance();
        // The counter runs on across the cases, so each case counts from its own starting value.
        int before = ads->nextGameCount;
        // Time passes in coarse 0.25 s ticks and the drag itself takes six frames, 0.12 s, so a
        // release can come up to about 0.32 s late. Release times have to keep that distance below
        // a multiple of the 30 s limit.
        for (size_t i = 0; i < c.releaseAfter.size(); ++i) {
            while (engine::Time::time() - start < c.releaseAfter[i] - 0.05f) engine.Tick(0.25f);
            Drag(3, 3);
            EXPECT_EQ(ads->nextGameCount - before, c.requests[i]) << "release " << i;
        }
    }
}

}  // namespace
}  // namespace game::test
