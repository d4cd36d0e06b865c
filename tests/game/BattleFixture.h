// A small battle scene built in code for the unit, battle and HUD tests: 15 ally and 15 enemy
// slots two units apart, the managers, ten cards per family and minimal unit, projectile,
// effect and coin-label templates whose short animator states raise "Attack" events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/platform/IProductAnalytics.h"
#include "engine/platform/PlatformServices.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Tutorial.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/ui/UIController.h"
#include "game/units/CamFollow.h"
#include "game/units/Character.h"
#include "game/units/Dinosaur.h"
#include "game/units/SoundManager.h"

namespace game::test {

// Records the product-analytics events.
struct AnalyticsLog : engine::IProductAnalytics {
    std::vector<std::pair<std::string, engine::AnalyticsParams>> events;
    void LogEvent(const std::string& name, const engine::AnalyticsParams& params) override {
        events.emplace_back(name, params);
    }
};

// Template timings and reach; a test changes them before the first unit is spawned.
struct TemplateOptions {
    float dinoAtkRange = 1.5f;
    float dinoSpeed = 5.f;
    float dinoHitTime = 0.4f;   // "Attack" event of the dinosaur's 1 s attack animation
    float charFireTime = 0.5f;  // "Attack" event of the warrior's looping 1 s attack animation
    float bulletColAtk = 0.5f;
};

class BattleFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  // one frame = one physics step

    engine::Engine engine;
    TemplateOptions options;
    AnalyticsLog* analytics = nullptr;
    RemoteConfig* rc = nullptr;
    GlobalConfig* config = nullptr;
    BattleManager* bm = nullptr;
    UIController* ui = nullptr;
    BattleEvent* battleEvent = nullptr;
    Tutorial* tutorial = nullptr;
    SoundManager* sound = nullptr;
    CamFollow* camFollow = nullptr;
    engine::Text* textCoin = nullptr;
    engine::Text* textLevel = nullptr;

    void SetUp() override;
    void TearDown() override;
    void BuildManagers();
    void BuildHud();
    void BuildBoard();
    void RegisterTemplates();

    // The level design: levels of enemies (and optional preset allies).
    void SetLevels(std::vector<LvData> levels);
    static LvData Level(std::vector<BObjData> enemies, std::vector<BObjData> allies = {});
    // First frame: the scene starts and the battle manager prepares the level.
    void Begin();
    void Fight() { ui->OnClickFight(); }
    void Frames(int count);
    // Runs frames until `done` or `maxFrames`; true when done.
    template <class Pred>
    bool RunUntil(Pred done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine.Tick(kStep);
        }
        return done();
    }

    BattleObj* Place(const std::string& family, int slot, ObjType side, int lv = 1) {
        return bm->SpawnBattleObj(family, slot, side, lv);
    }
    Dinosaur* PlaceDino(int slot, ObjType side, int lv = 1) {
        return dynamic_cast<Dinosaur*>(Place("DINOSAUR", slot, side, lv));
    }
    Character* PlaceChar(int slot, ObjType side, int lv = 1) {
        return dynamic_cast<Character*>(Place("CHARACTER", slot, side, lv));
    }

    engine::SilentAudioBackend& audio();
    int CountPlayed(const std::string& clip);
    int ActiveCount(const std::string& templateName) {
        return engine.pool().activeCount(templateName);
    }
};

}  // namespace game::test
