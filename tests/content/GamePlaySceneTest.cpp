// The "GamePlay" scene as the app loads it: board layout, camera, the first level prepared,
// the persistent config object and the wait for the remote configuration.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "content/BoardLayout.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/battle/BattleManager.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/units/Dinosaur.h"
#include "vsdk/KitHooks.h"

namespace content {
namespace {

using game::BattleManager;

// Puts the "GamePlay" scene into a fresh engine for every test and steps it by hand at 60 frames a
// second, so that nothing advances between ticks. A test normally first waits in RunUntilPrepared,
// because the battle manager and its slot lists appear only after some frames, and then reads the
// result through the managers' static instances. Those statics outlive an engine, so the fixture
// clears them on both sides of each test. The remote configuration test swaps in a service it
// controls before the first tick, and the teardown test builds its own engine to watch it end.
class GamePlayScene : public ::testing::Test {
protected:
    // Declared before the engine, so it is destroyed after it: errors logged while the engine
    // shuts down still find a living sink.
    test::ErrorLog log;
    engine::Engine engine;

    void SetUp() override {
        test::ResetGameInstances();
        engine.resources().SetRoot(std::string(MERGEBOARD_SOURCE_DIR) + "/resources");
        RegisterContent();
        // Only requests the scene; the tests' ticks carry the load through. This leaves a test
        // time to replace a platform service first.
        engine.scenes().LoadSceneAsync("GamePlay");
    }
    // Runs while the engine member still exists, so the instances are already null when the engine
    // is destroyed afterwards.
    void TearDown() override { test::ResetGameInstances(); }
    // Frames until the battle manager has prepared its level.
    bool RunUntilPrepared(int frames = 120) {
        for (int i = 0; i < frames; ++i) {
            BattleManager* bm = BattleManager::instance;
            // Prepared means one entry in liAllyPosObj per slot, empty slots included. Without the
            // last condition two lists that are both still empty would count as equal.
            if (bm && bm->liAllyPosObj.size() == bm->liAllyPos.size() && !bm->liAllyPos.empty())
                return true;
            engine.Tick(1.f / 60);
        }
        return false;
    }
    int CountObjects(const std::string& name) const {
        int n = 0;
        // Destroyed objects can stay listed for a while, so those waiting for destruction are left
        // out of the count.
        for (const auto& o : engine.objects()) n += o->name == name && !o->IsDestroyPending();
        return n;
    }
};

TEST_F(GamePlayScene, SlotsLieInThreeRowsOfFiveFacingTheEnemy) {
    ASSERT_TRUE(RunUntilPrepared());
    BattleManager* bm = BattleManager::instance;
    ASSERT_EQ(bm->liAllyPos.size(), 15u);
    ASSERT_EQ(bm->liEnemyPos.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        engine::Vector3 a = bm->liAllyPos[i]->position(), e = bm->liEnemyPos[i]->position();
        EXPECT_LT(a.z, 0.f);
        EXPECT_FLOAT_EQ(e.x, a.x) << "enemy slot " << i << " faces ally slot " << i;
        EXPECT_FLOAT_EQ(e.z, -a.z);
        // Slots count along a row first: slot 7 (7 % 5 = 2) is compared with slot 6 beside it and,
        // below, with slot 2 one row ahead. Slots 0, 5 and 10 begin a row and have no neighbour
        // before them.
        if (i % 5 != 0) {  // a neighbour within the row
            engine::Vector3 prev = bm->liAllyPos[i - 1]->position();
            EXPECT_FLOAT_EQ(a.z, prev.z);
            EXPECT_NEAR(a.x - prev.x, kSlotSpacing, 1e-5f);
        }
        if (i >= 5) {  // each row lies behind the one before, away from the enemy
            EXPECT_NEAR(bm->liAllyPos[i - 5]->position().z - a.z, kSlotSpacing, 1e-5f);
        }
        // The origin, where pooled units first appear, is in no slot's cell.
        for (engine::Vector3 s : {a, e})
            EXPECT_FALSE(std::abs(s.x) < kCellHalf && std::abs(s.z) < kCellHalf);
    }
}

TEST_F(GamePlayScene, CameraSeesEverySlotAndItsRayFindsTheBoard) {
    ASSERT_TRUE(RunUntilPrepared());
    BattleManager* bm = BattleManager::instance;
    ASSERT_TRUE(bm->cam);
    EXPECT_EQ(engine::Camera::main(), bm->cam);
    // A copy, so adding the enemy slots leaves the manager's own list as it was.
    std::vector<engine::Transform*> slots = bm->liAllyPos;
    slots.insert(slots.end(), bm->liEnemyPos.begin(), bm->liEnemyPos.end());
    for (engine::Transform* slot : slots) {
        engine::Vector3 v = bm->cam->WorldToViewportPoint(slot->position());
        // Viewport coordinates run from 0 to 1 across the screen; z must be positive as well,
        // since a point behind the camera can also project into that range.
        EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0)
            << slot->gameObject().name << " is off screen";
        engine::RaycastHit hit;
        // Round trip: the slot is projected to the screen and a ray is cast back from there. The
        // layer mask keeps units out of the way, and a hit within half a cell on both axes picks
        // the same slot.
        engine::Vector3 screen = bm->cam->WorldToScreenPoint(slot->position());
        ASSERT_TRUE(engine::Physics::Raycast(bm->cam->ScreenPointToRay(screen), hit, 100.f,
                                             1 << kBoardLayer))
            << slot->gameObject().name;
        EXPECT_EQ(hit.gameObject()->layer, kBoardLayer);
        EXPECT_TRUE(hit.collider->isTrigger) << "the board must not push units";
        EXPECT_LT(std::abs(hit.point.x - slot->position().x), kCellHalf);
        EXPECT_LT(std::abs(hit.point.z - slot->position().z), kCellHalf);
    }
}

// Every unit, up to level 10, stands inside its tile's width and low enough that the far part
// of the tile behind it still shows, as the camera sees the board.
TEST_F(GamePlayScene, EveryLevelFitsItsTileAndLeavesTheRowBehindInSight) {
    ASSERT_TRUE(RunUntilPrepared());
    engine::Camera* cam = BattleManager::instance->cam;
    const int slot = 12, behind = 7;  // the middle of the nearest row and the one behind it
    engine::Vector3 at = AllySlotPosition(slot);
    engine::Vector3 back = AllySlotPosition(behind);
    float tileLeft = cam->WorldToScreenPoint(at - engine::Vector3(kCellHalf, 0, 0)).x;
    float tileRight = cam->WorldToScreenPoint(at + engine::Vector3(kCellHalf, 0, 0)).x;
    float behindFar = cam->WorldToScreenPoint(back + engine::Vector3(0, 0, kCellHalf)).y;
    for (const char* family : {"DinoLv", "CharacterLv"})
        for (int lv = 1; lv <= 10; ++lv) {
            std::string name = family + std::to_string(lv);
            SCOPED_TRACE(name);
            engine::GameObject* unit = engine::Resources::Instantiate(name, nullptr);
            ASSERT_TRUE(unit);
            unit->transform().SetPosition(at);
            auto* body = unit->GetComponentInChildren<engine::MeshRenderer>();
            ASSERT_TRUE(body);
            // The eight corners of the mesh's bounding box stand in for its vertices. The mesh
            // lies inside the box, so its outline on screen cannot reach past the projected
            // corners.
            engine::MeshData mesh = engine::MeshLibrary::Build(body->mesh, body->variant);
            engine::Matrix4 toWorld = body->transform().localToWorldMatrix();
            // Starting values beyond any screen position, so the first corner replaces them.
            float left = 1e9f, right = -1e9f, top = -1e9f;
            for (float x : {mesh.boundsMin.x, mesh.boundsMax.x})
                for (float y : {mesh.boundsMin.y, mesh.boundsMax.y})
                    for (float z : {mesh.boundsMin.z, mesh.boundsMax.z}) {
                        engine::Vector3 w(toWorld * engine::Vector4(x, y, z, 1));
                        engine::Vector3 s = cam->WorldToScreenPoint(w);
                        left = std::min(left, s.x);
                        right = std::max(right, s.x);
                        top = std::max(top, s.y);
                    }
            EXPECT_GE(left, tileLeft) << "wider than its tile";
            EXPECT_LE(right, tileRight) << "wider than its tile";
            // Screen y grows upwards: the unit's highest corner must stay below the far edge of
            // the tile behind.
            EXPECT_LT(top, behindFar) << "hides the whole row behind";
            engine::Destroy(unit);
        }
}

TEST_F(GamePlayScene, FirstLevelPlacesItsPresetWithCardStrength) {
    ASSERT_TRUE(RunUntilPrepared());
    BattleManager* bm = BattleManager::instance;
    game::GlobalConfig* gc = game::GlobalConfig::instance;
    ASSERT_TRUE(gc);
    EXPECT_EQ(gc->liDinoCard.size(), 10u);
    EXPECT_EQ(gc->liCharCard.size(), 10u);
    ASSERT_TRUE(bm->liAllyPosObj[1] && bm->liAllyPosObj[3] && bm->liAllyPosObj[12]);
    ASSERT_TRUE(bm->liEnemyPosObj[2]);
    EXPECT_EQ(bm->liObjAlly.size(), 3u);
    EXPECT_EQ(bm->liObjEnemy.size(), 1u);
    auto* dino = dynamic_cast<game::Dinosaur*>(bm->liAllyPosObj[1]);
    ASSERT_TRUE(dino);
    EXPECT_EQ(dino->transform().position(), bm->liAllyPos[1]->position());
    EXPECT_EQ(dino->maxHp, gc->liDinoCard[0].hp);
    EXPECT_EQ(dino->hpBar->sprite, gc->spHpAlly);
    auto* enemy = dynamic_cast<game::Dinosaur*>(bm->liEnemyPosObj[2]);
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->hpBar->sprite, gc->spHpEnemy);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(GamePlayScene, ScalePopOvershootsThenSettles) {
    ASSERT_TRUE(RunUntilPrepared());
    const engine::AnimationCurve& c = BattleManager::instance->curveScale;
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    float peak = 0;
    // Samples can only fall short of the true peak, hence the tolerance: the pop reaches about 1.2
    // times the final size.
    for (float t = 0; t <= 1; t += 0.01f) peak = std::max(peak, c.Evaluate(t));
    EXPECT_NEAR(peak, 1.2f, 0.01f);
}

TEST_F(GamePlayScene, ConfigObjectIsMadeOnceAndOutlivesReloads) {
    ASSERT_TRUE(RunUntilPrepared());
    game::GlobalConfig* gc = game::GlobalConfig::instance;
    game::RemoteConfig* rc = game::RemoteConfig::instance;
    ASSERT_TRUE(gc && rc);
    EXPECT_EQ(&gc->gameObject(), &rc->gameObject());
    EXPECT_EQ(gc->gameObject().scene(), &engine.scenes().persistentScene());
    engine.scenes().LoadSceneAsync("GamePlay");
    // The old battle manager still satisfies RunUntilPrepared right after the request. This tick
    // lets the reload begin, so the wait below is for the new board.
    engine.Tick(1.f / 60);
    ASSERT_TRUE(RunUntilPrepared());
    EXPECT_EQ(game::GlobalConfig::instance, gc);
    EXPECT_EQ(game::RemoteConfig::instance, rc);
    EXPECT_EQ(CountObjects(kConfigObjectName), 1);
    EXPECT_EQ(CountObjects(kBoardRootName), 1);
}

// A remote configuration that answers only when told to.
struct HeldRemoteConfig : engine::IRemoteConfigService {
    Done pending;
    void FetchAsync(Done done) override { pending = std::move(done); }
};

TEST_F(GamePlayScene, BoardWaitsForTheRemoteConfiguration) {
    auto held = std::make_unique<HeldRemoteConfig>();
    // Ownership moves to the engine on the next line; the raw pointer is kept to reach the held
    // callback.
    HeldRemoteConfig* service = held.get();
    engine.platform().remoteConfig = std::move(held);
    // Two seconds of game time, as many frames as RunUntilPrepared allows by default, so a missing
    // board here is not just a slow one.
    for (int i = 0; i < 120; ++i) engine.Tick(1.f / 60);
    EXPECT_EQ(BattleManager::instance, nullptr) << "the level was prepared before the tuning";
    ASSERT_TRUE(game::GlobalConfig::instance);
    ASSERT_TRUE(service->pending);
    // Delivers the answer by hand; the board then has half a second (30 frames) to appear.
    service->pending();
    EXPECT_TRUE(RunUntilPrepared(30));
}

// Ending the engine ends every object as Destroy would, so each manager's OnDestroy lets go of
// its static instance and of what it lent the kit.
TEST(GamePlayTeardown, EndingTheEngineRunsEachManagersOnDestroy) {
    test::ErrorLog log;
    test::ResetGameInstances();
    {
        // Lives in an inner scope so that its destructor runs before the checks below. The
        // instances are not reset by hand in between, which would make those checks pass
        // regardless.
        engine::Engine engine;
        engine.resources().SetRoot(std::string(MERGEBOARD_SOURCE_DIR) + "/resources");
        RegisterContent();
        engine.scenes().LoadSceneAsync("GamePlay");
        for (int i = 0; i < 180 && !BattleManager::instance; ++i) engine.Tick(1.f / 60);
        // Proves these instances were set, so finding them null later shows that something cleared
        // them.
        ASSERT_TRUE(BattleManager::instance && game::UIController::instance &&
                    game::SoundManager::instance && game::Tutorial::instance &&
                    game::BattleEvent::instance && game::GlobalConfig::instance);
        ASSERT_TRUE(vsdk::KitHooks::Current().restartAdsNotAvailableNotice);
    }
    EXPECT_EQ(BattleManager::instance, nullptr);
    EXPECT_EQ(game::UIController::instance, nullptr);
    EXPECT_EQ(game::SoundManager::instance, nullptr);
    EXPECT_EQ(game::Tutorial::instance, nullptr);
    EXPECT_EQ(game::BattleEvent::instance, nullptr);
    EXPECT_EQ(game::GlobalConfig::instance, nullptr);
    EXPECT_EQ(game::RemoteConfig::instance, nullptr);
    // The hook was set while the engine lived; left in place, it would outlast the objects that
    // lent it.
    EXPECT_FALSE(vsdk::KitHooks::Current().restartAdsNotAvailableNotice);
}

}  // namespace
}  // namespace content
