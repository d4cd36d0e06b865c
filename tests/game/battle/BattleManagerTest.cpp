// The level lifecycle: preparing a level (clamping, preset or saved allies, the level event),
// placing units on slots, free-slot choice, coin drops and the end of the battle.
#include "game/battle/BattleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../BattleFixture.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/BattleHooks.h"
#include "game/data/GameDefine.h"

namespace game::test {
namespace {

using engine::PlayerPrefs;

// Drives a battle from level preparation to its result in the scene the fixture builds, then
// checks the manager's unit lists, the saved preferences, the pool counts and the sounds played.
// Levels and saved values go in before Begin(), because its first frame prepares the level from
// them. A board that already holds units is cleared with ResetData() before Prepare() runs again.
// Units reach the board from level entries made by the two small builders here, or straight
// through the fixture's Place helpers.
BObjData Dino(int slot, int lv = 1) {
    return {"DINOSAUR", lv, slot};
}
// The slot comes first in the arguments but last in the entry: Warrior(3, 2) is a level 2 unit on
// slot 3.
BObjData Warrior(int slot, int lv = 1) {
    return {"CHARACTER", lv, slot};
}

struct BattleManagerTest : BattleFixture {
    // Holds error lines that begin with "BattleManager", so messages from other parts of the
    // engine cannot change a count.
    std::vector<std::string> errors;
    void SetUp() override {
        BattleFixture::SetUp();
        // Installed after the base SetUp(), so errors logged while the scene is built are not
        // counted.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error && text.starts_with("BattleManager"))
                errors.emplace_back(text);
        });
    }
    void TearDown() override {
        // The sink captures this test object, so it has to go before the object does; a later log
        // line would otherwise write into a destroyed vector.
        engine::Log::SetSink(nullptr);
        BattleFixture::TearDown();
    }
};

// The index played is held within the level list, while the analytics event carries the saved
// number. With 30 levels, a saved 45 plays index 29 and shows "LEVEL 30", the index plus one, yet
// the event says 45; a saved -3 plays index 0.
TEST_F(BattleManagerTest, PrepareClampsTheLevelButReportsTheSavedIndex) {
    struct Case {
        int saved, levels, expectLv;
        const char* label;
    };
    for (Case c :
         {Case{0, 30, 0, "LEVEL 1"}, Case{45, 30, 29, "LEVEL 30"}, Case{-3, 5, 0, "LEVEL 1"}}) {
        SCOPED_TRACE(c.saved);
        PlayerPrefs::SetInt("lv", c.saved);
        std::vector<LvData> levels(c.levels);
        SetLevels(levels);
        // Drops what was logged before, so the size check below counts the events of this one
        // Prepare() call.
        analytics->events.clear();
        bm->Prepare();
        EXPECT_EQ(bm->lv, c.expectLv);
        EXPECT_EQ(textLevel->text, c.label);
        ASSERT_EQ(analytics->events.size(), 1u);
        // The parameter must be stored as a 64-bit integer; std::get throws if the variant holds
        // another type.
        EXPECT_EQ(std::get<int64_t>(analytics->events[0].second.at(0).second), c.saved);
        EXPECT_EQ(analytics->events[0].second.at(0).first, "level_in_game");
    }
}

TEST_F(BattleManagerTest, LevelEventNames) {
    struct Case {
        int lv;
        const char* name;
    };
    // Up to 29 the name carries the exact index; from 30 on the cases expect it rounded down to a
    // multiple of ten, so 37 gives lv_30 and 123 gives lv_120.
    for (Case c : {Case{0, "lv_0"}, Case{29, "lv_29"}, Case{30, "lv_30"}, Case{37, "lv_30"},
                   Case{40, "lv_40"}, Case{123, "lv_120"}})
        EXPECT_EQ(BattleManager::LevelEventName(c.lv), c.name) << c.lv;
}

TEST_F(BattleManagerTest, PresetAlliesReplaceTheSavedFormationWhichOtherwiseComesBack) {
    // The preset warrior on slot 3 competes with a saved dinosaur on slot 12. The second level has
    // no preset, so its allies can come only from the saved formation.
    SetLevels({Level({Dino(0)}, {Warrior(3, 2)}), Level({Dino(0)})});
    PlayerPrefs::SetString(GameDefine::ally_data,
                           R"({"liAOData":[{"type":"DINOSAUR","lv":4,"posIndex":12}]})");
    Begin();
    ASSERT_EQ(bm->liObjAlly.size(), 1u);
    EXPECT_EQ(bm->liAllyPosObj[3], bm->liObjAlly[0]);
    EXPECT_EQ(bm->liObjAlly[0]->detail.charType, CharacterType::CHARACTER);
    EXPECT_EQ(bm->liObjAlly[0]->detail.lv, 2);
    // Placing the preset saved it, so the next level without a preset starts from it.
    PlayerPrefs::SetInt("lv", 1);
    // Returns the units of the first level before the second is prepared; otherwise two
    // CharacterLv2 instances would be active at the end.
    bm->ResetData();
    bm->Prepare();
    ASSERT_EQ(bm->liObjAlly.size(), 1u);
    EXPECT_EQ(bm->liObjAlly[0]->posIndex, 3);
    EXPECT_EQ(bm->liObjAlly[0]->detail.charType, CharacterType::CHARACTER);
    EXPECT_EQ(ActiveCount("CharacterLv2"), 1);  // the first instance went back to the pool
}

TEST_F(BattleManagerTest, SpawnFillsTheUnitFromItsCardAndSlot) {
    // Level 12 lies past the ten cards of a family, so the figures come from the last card while
    // the template is still the one named for level 12. The unit list keeps the order of the level
    // data, not of the slots: the warrior on slot 14 is entry 0.
    SetLevels({Level({Warrior(14, 12), Dino(2, 3)})});
    Begin();
    ASSERT_EQ(bm->liObjEnemy.size(), 2u);
    BattleObj* far = bm->liObjEnemy[0];
    EXPECT_EQ(far->gameObject().name, "CharacterLv12");  // template by level, card clamped
    EXPECT_EQ(far->detail.hp, 800);
    EXPECT_EQ(far->detail.atk, 80);
    EXPECT_EQ(far->detail.type, ObjType::ENEMY);
    EXPECT_EQ(far->transform().position(), bm->liEnemyPos[14]->position());
    EXPECT_EQ(bm->liEnemyPosObj[14], far);
    EXPECT_EQ(bm->liObjEnemy[1]->detail.hp, 300);
    // While a level is being prepared, a unit's collider is only a trigger.
    EXPECT_TRUE(far->col->isTrigger);
    EXPECT_EQ(bm->liAllyPosObj.size(), 15u);
    EXPECT_EQ(bm->liEnemyPosObj.size(), 15u);
}

TEST_F(BattleManagerTest, EntriesOutsideTheirSideOrWithoutTemplateAreSkippedWithAnError) {
    // Slots run from 0 to 14, so 15, -1 and 20 are refused, and dinosaur level 13 has no template.
    // That makes four errors, and the entry for slot 4, which comes after the bad ones, is still
    // placed.
    SetLevels({Level({Dino(15), Dino(-1), {"DINOSAUR", 13, 1}, Dino(4)}, {Warrior(20)})});
    Begin();
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_TRUE(bm->liObjAlly.empty());
    ASSERT_EQ(bm->liObjEnemy.size(), 1u);
    EXPECT_EQ(bm->liEnemyPosObj[4], bm->liObjEnemy[0]);
    EXPECT_EQ(bm->SpawnBattleObj("DINOSAUR", 99, ObjType::ALLY, 1), nullptr);
    bm->SpawnRandomDino(99, 1);  // a caller of a skipped spawn carries on
    EXPECT_EQ(ActiveCount("summon_vfx"), 0);
}

TEST_F(BattleManagerTest, FreeSlotsFillTheBackRowFirst) {
    Begin();
    // Leaves 7 as the one free slot in the two rear rows while the front row, 0 to 4, is entirely
    // free. The choice is random, so it is drawn 20 times: 7 has to win on every draw, not by
    // luck.
    for (int slot = 5; slot < 15; ++slot)
        if (slot != 7) PlaceDino(slot, ObjType::ALLY);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(bm->GetRandomPosIndex(), 7);
    PlaceDino(7, ObjType::ALLY);
    std::set<int> seen;
    // If the five slots are equally likely, the chance that 200 draws miss one of them is about 5
    // x 0.8^200, or 2e-19, so the comparison with the full set does not fail by chance.
    for (int i = 0; i < 200; ++i) seen.insert(bm->GetRandomPosIndex());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    for (int slot = 0; slot < 5; ++slot) PlaceDino(slot, ObjType::ALLY);
    EXPECT_EQ(bm->GetRandomPosIndex(), -1);
    size_t before = bm->liObjAlly.size();
    // The -1 of a full board goes straight into the spawn call, which must then add nothing.
    bm->SpawnRandomCharacter(bm->GetRandomPosIndex(), 1);
    EXPECT_EQ(bm->liObjAlly.size(), before);
}

TEST_F(BattleManagerTest, BuyingPlacesAPoppingUnitWithSummonEffectAndSound) {
    Begin();
    bm->SpawnRandomDino(bm->GetRandomPosIndex(), 1);
    ASSERT_EQ(bm->liObjAlly.size(), 1u);
    BattleObj* unit = bm->liObjAlly[0];
    // On an empty board the chosen slot lies in the back row, 10 to 14.
    EXPECT_GE(unit->posIndex, 10);
    EXPECT_LT(unit->transform().localScale.x, 0.2f);  // the pop starts small (linear curve)
    EXPECT_EQ(CountPlayed("spawn"), 1);
    EXPECT_EQ(ActiveCount("summon_vfx"), 1);
    // 20 frames of 0.02 s are 0.4 s, by which time the pop has ended at exactly full scale.
    Frames(20);
    EXPECT_EQ(unit->transform().localScale, engine::Vector3(1, 1, 1));
    // Together with the 20 frames before, this makes 170 frames or 3.4 s.
    Frames(150);  // the effect lives 3 s
    EXPECT_EQ(ActiveCount("summon_vfx"), 0);
    // The saved formation holds the unit with its slot.
    auto saved = config->LoadAllyData();
    ASSERT_TRUE(saved && saved->liAOData.size() == 1u);
    EXPECT_EQ(saved->liAOData[0].type, "DINOSAUR");
    EXPECT_EQ(saved->liAOData[0].posIndex, unit->posIndex);
}

TEST_F(BattleManagerTest, CoinDropRoundsHalfToEvenAndPaysTheLevel) {
    // Two levels are needed so that the saved index 1 is not clamped back to 0.
    SetLevels({Level({}), Level({})});
    PlayerPrefs::SetInt("lv", 1);
    PlayerPrefs::SetFloat("coin", 1000);
    Begin();
    // A drop pays the higher of the two prices / 100 x the amount passed, rounded to a whole coin.
    // 112.5 lies halfway and goes to the even 112, not 113. The total then grows by 115 to 227,
    // and by 75 to 302 once the dinosaur price is the higher one.
    ui->dinoPrice = 300;
    ui->charPrice = 450;
    bm->SpawnDropMoney(engine::Vector3(1, 2, 3), 25);  // 450 / 100 x 25 = 112.5
    EXPECT_EQ(bm->coinEarn, 112.f);
    EXPECT_EQ(bm->Coin(), 1112.f);
    EXPECT_EQ(textCoin->text, "1112");
    EXPECT_EQ(PlayerPrefs::GetFloat("coin"), 1000.f);  // the saved balance waits for the result
    ui->charPrice = 460;
    bm->SpawnDropMoney(engine::Vector3(1, 2, 3), 25);  // 115
    EXPECT_EQ(bm->coinEarn, 227.f);
    ui->charPrice = 140;
    bm->SpawnDropMoney(engine::Vector3(1, 2, 3), 25);  // 300 / 100 x 25 = 75
    EXPECT_EQ(bm->coinEarn, 302.f);

    ASSERT_EQ(ActiveCount("DropMoney"), 3);
    // Child 0 is the label of the first drop, which its text confirms below; an inactive child is
    // not accepted in its place.
    engine::GameObject* label = bm->worldCanvas->transform().GetChild(0)->gameObject().activeSelf()
                                    ? &bm->worldCanvas->transform().GetChild(0)->gameObject()
                                    : nullptr;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "$112");
    EXPECT_EQ(label->transform().position(), engine::Vector3(1, 2, 3));
    // The label takes over the camera's rotation, so its text faces the viewer.
    EXPECT_EQ(label->transform().rotation(), bm->cam->transform().rotation());
    Frames(60);
    EXPECT_EQ(ActiveCount("DropMoney"), 0);  // the labels gave themselves back
}

TEST_F(BattleManagerTest, CoinLabelsOfHitsOnOneSpotFanOutAndFadeRatherThanPile) {
    SetLevels({Level({}), Level({})});
    Begin();
    const engine::Vector3 hit(1, 2, 3);
    std::vector<engine::GameObject*> labels;
    // Takes the canvas's last child as the new label, so it relies on a spawn putting its label at
    // the end. The single frame afterwards makes each label 0.02 s older than the next.
    auto spawnOne = [&] {
        bm->SpawnDropMoney(hit, 25);
        engine::Transform& canvas = bm->worldCanvas->transform();
        labels.push_back(&canvas.GetChild(canvas.childCount() - 1)->gameObject());
        Frames(1);
    };
    for (int i = 0; i < 3; ++i) spawnOne();
    // Three hits in three frames: three labels, each clear of the others.
    for (size_t a = 0; a < labels.size(); ++a)
        for (size_t b = a + 1; b < labels.size(); ++b) {
            engine::Vector3 d =
                labels[a]->transform().position() - labels[b]->transform().position();
            EXPECT_GT(glm::length(d), 0.4f) << a << " and " << b;
        }
    // Older labels fade first.
    float newest = labels[2]->GetComponentInChildren<engine::Text>()->color.a;
    Frames(25);
    EXPECT_LT(labels[0]->GetComponentInChildren<engine::Text>()->color.a, newest);
    // Once the first labels are well along, a new hit's label starts on the hit again.
    Frames(10);
    // The first three labels are now 38, 37 and 36 frames old, about 0.7 s, and no longer push a
    // new one aside.
    spawnOne();
    engine::Vector3 start = labels.back()->transform().position();
    EXPECT_NEAR(start.x, hit.x, 1e-4);
    // spawnOne() has already run one frame, so a small rise is allowed here while x must still
    // match the hit.
    EXPECT_LT(start.y - hit.y, 0.1f);
    Frames(60);
    EXPECT_EQ(ActiveCount("DropMoney"), 0);
}

TEST_F(BattleManagerTest, EndGameDecidesOnceLoseFirst) {
    struct Case {
        bool allyDies, enemyDies;
        bool ends;
        GAME_RESULT result;
    };
    for (Case c :
         {Case{false, true, true, GAME_RESULT::WIN}, Case{true, false, true, GAME_RESULT::LOSE},
          Case{true, true, true, GAME_RESULT::LOSE}, Case{false, false, false, GAME_RESULT::WIN}}) {
        SCOPED_TRACE(testing::Message() << c.allyDies << c.enemyDies);
        audio().played.clear();
        bm->ResetData();
        // Placing a unit saves the formation, so without this the ally of the previous case would
        // come back and occupy slot 0.
        PlayerPrefs::DeleteKey(GameDefine::ally_data);
        bm->Prepare();
        Dinosaur* ally = PlaceDino(0, ObjType::ALLY);
        Dinosaur* enemy = PlaceDino(0, ObjType::ENEMY);
        Fight();
        // Preset to WIN so that a LOSE must have been written by the check, and so that the case
        // in which both live shows the result left alone.
        bm->result = GAME_RESULT::WIN;
        // The flags are set by hand and no frame runs in between, so both sides can be dead within
        // a single check. That case counts as a loss.
        ally->isDie = c.allyDies;
        enemy->isDie = c.enemyDies;
        bm->CheckEndGame();
        EXPECT_EQ(bm->state, c.ends ? G_STATE::END : G_STATE::BATTLE);
        EXPECT_EQ(bm->result, c.result);
        if (!c.ends) {
            EXPECT_EQ(CountPlayed("victory") + CountPlayed("defeat"), 0);
            continue;
        }
        // Later deaths change nothing: one result, one fanfare.
        ally->isDie = enemy->isDie = true;
        bm->CheckEndGame();
        EXPECT_EQ(bm->result, c.result);
        EXPECT_EQ(CountPlayed("victory") + CountPlayed("defeat"), 1);
        EXPECT_EQ(CountPlayed("victory"), c.result == GAME_RESULT::WIN ? 1 : 0);
        // Only the living winners celebrate.
        Dinosaur* winner = c.allyDies ? enemy : ally;
        // When both sides died, `winner` is the dead enemy, which must have stayed in Idle.
        EXPECT_EQ(winner->currState, c.allyDies && c.enemyDies ? "Idle" : "Victory");
    }
}

TEST_F(BattleManagerTest, FightWithAnEmptySideEndsAtOnce) {
    struct Case {
        const char* name;
        std::vector<BObjData> enemies, allies;
        GAME_RESULT result;
    };
    // The third case lists enemies, but slot 40 and level 99 are both refused, so what counts is
    // the units actually placed. With nobody on either side the level is lost, the same order of
    // checks as for simultaneous deaths.
    const Case cases[] = {
        {"no allies", {Dino(2)}, {}, GAME_RESULT::LOSE},
        {"no enemies", {}, {Dino(2)}, GAME_RESULT::WIN},
        {"every enemy skipped", {Dino(40), {"DINOSAUR", 99, 3}}, {Dino(2)}, GAME_RESULT::WIN},
        {"nobody at all", {}, {}, GAME_RESULT::LOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio().played.clear();
        SetLevels({Level(c.enemies, c.allies)});
        // The allies of earlier cases were saved when placed; left there, they would fill the side
        // that the last case needs empty.
        PlayerPrefs::DeleteKey(GameDefine::ally_data);
        bm->ResetData();
        bm->Prepare();
        std::vector<std::string> said;
        // Replaces the sink of SetUp() for the length of Fight() and keeps every log level. It
        // refers to the local `said`, so it is removed before this round of the loop ends.
        engine::Log::SetSink(
            [&](engine::LogLevel, std::string_view text) { said.emplace_back(text); });
        Fight();
        engine::Log::SetSink(nullptr);
        EXPECT_EQ(bm->state, G_STATE::END);
        EXPECT_EQ(bm->result, c.result);
        // The log tells the same outcome as the end check.
        bool toldLost = std::find(said.begin(), said.end(),
                                  "BattleManager: neither side has a unit; the level is lost at "
                                  "once") != said.end();
        // Expected for the last case alone: in the third the enemy list of the level is not empty,
        // although no enemy was placed.
        EXPECT_EQ(toldLost, c.enemies.empty() && c.allies.empty());
        Frames(100);  // past the fanfare's wait: the result screen's way out follows
        EXPECT_EQ(CountPlayed(c.result == GAME_RESULT::WIN ? "victory" : "defeat"), 1);
    }
}

TEST_F(BattleManagerTest, ASmallBattleIsWonAndTheFormationComesBack) {
    SetLevels({Level({Dino(2, 1)}), Level({Dino(2, 1)})});
    PlayerPrefs::SetString(GameDefine::ally_data,
                           R"({"liAOData":[{"type":"DINOSAUR","lv":2,"posIndex":2},)"
                           R"({"type":"CHARACTER","lv":2,"posIndex":7}]})");
    PlayerPrefs::SetFloat("coin", 500);
    Begin();
    ui->dinoPrice = ui->charPrice = 100;
    Fight();
    EXPECT_FALSE(bm->grid->activeSelf());
    EXPECT_FALSE(ui->uiPrepare->activeSelf());
    EXPECT_EQ(CountPlayed("btn"), 1);
    // The limit is 1800 frames, or 36 s of game time, so a battle that never ends fails here
    // instead of hanging.
    ASSERT_TRUE(RunUntil([&] { return bm->state == G_STATE::END; }, 60 * 30));
    EXPECT_EQ(bm->result, GAME_RESULT::WIN);
    EXPECT_GT(bm->coinEarn, 0.f);
    EXPECT_EQ(CountPlayed("victory"), 1);
    for (BattleObj* u : bm->liObjAlly) EXPECT_FALSE(u->isDie);
    EXPECT_TRUE(bm->liObjEnemy[0]->isDie);
    // A dead unit's collider turns back into a trigger, so the body no longer blocks the others.
    EXPECT_TRUE(bm->liObjEnemy[0]->col->isTrigger);

    bm->NextLevel();
    EXPECT_EQ(PlayerPrefs::GetInt("lv"), 1);
    EXPECT_EQ(bm->lv, 1);
    EXPECT_EQ(bm->state, G_STATE::PREPARE);
    EXPECT_EQ(bm->coinEarn, 0.f);
    ASSERT_EQ(bm->liObjAlly.size(), 2u);
    // Looked up by slot, so the check does not depend on the order in which the allies were
    // restored.
    EXPECT_EQ(bm->liAllyPosObj[2]->detail.lv, 2);
    EXPECT_EQ(bm->liAllyPosObj[7]->detail.charType, CharacterType::CHARACTER);
    // The unit may have moved during the fight; the next level has to start it on its slot again.
    EXPECT_EQ(bm->liAllyPosObj[2]->transform().position(), bm->liAllyPos[2]->position());
    EXPECT_TRUE(bm->grid->activeSelf());
    EXPECT_EQ(ActiveCount("DinoLv1"), 1);  // the dead enemy went back to the pool and returned
}

// The saved data asks the battle in play through the hooks the manager registers when it
// wakes; with none in play they answer level 0 and no units.
TEST_F(BattleManagerTest, TheSavedDataReadsTheBattleInPlayThroughItsHooks) {
    // The second level presets its own allies, so the formation read through the hook is known
    // without touching the saved data.
    SetLevels({Level({Dino(2)}), Level({Dino(2)}, {Dino(4, 3), Warrior(11)})});
    PlayerPrefs::SetInt("lv", 1);
    Begin();
    ASSERT_EQ(bm->lv, 1);
    EXPECT_EQ(CurrentBattleLevel(), 1);
    std::vector<BObjData> formation = CurrentAllyFormation();
    ASSERT_EQ(formation.size(), 2u);
    EXPECT_EQ(formation[0].type, "DINOSAUR");
    EXPECT_EQ(formation[0].lv, 3);
    EXPECT_EQ(formation[0].posIndex, 4);
    engine::Destroy(&bm->gameObject());
    // Destruction takes effect during a frame; until then the hooks would still reach the manager.
    Frames(1);
    EXPECT_EQ(CurrentBattleLevel(), 0);
    EXPECT_TRUE(CurrentAllyFormation().empty());
}

}  // namespace
}  // namespace game::test
