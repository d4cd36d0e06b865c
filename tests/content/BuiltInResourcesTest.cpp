// The documents built into the program: the same bytes as the files of resources/, and the
// same game from them as from the files.
#include "content/BuiltInResources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "content/Scenes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/pool/ObjectPool.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/battle/BattleManager.h"
#include "game/units/Bullet.h"
#include "game/units/Character.h"
#include "game/units/Dinosaur.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// Walks the resource folder and looks each document up by its relative path, which shows that none
// is missing or stale. Comparing the totals covers the other direction: no built-in document is
// left over from a deleted file.
TEST(BuiltInResources, EveryShippedDocumentIsBuiltInAsItIs) {
    fs::path root = fs::path(MERGEBOARD_SOURCE_DIR) / "resources";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::string relative = fs::relative(entry.path(), root).generic_string();
        std::optional<std::string_view> text = BuiltInText(relative);
        ASSERT_TRUE(text) << relative;
        EXPECT_EQ(*text, test::ReadResource(relative)) << relative;
        // Drops the five characters of ".json", so "Data/units.json" is also looked up as
        // "Data/units".
        std::string bare = relative.substr(0, relative.size() - 5);
        EXPECT_EQ(BuiltInText(bare), text) << "found without its extension: " << bare;
    }
    EXPECT_EQ(static_cast<size_t>(files), BuiltInResources().size());
    EXPECT_FALSE(BuiltInText("Data/none"));
    EXPECT_FALSE(BuiltInText("Data/unit"));  // a prefix of a name is not the name
}

// What a player meets on the board: each level of both families as the battle places it.
struct UnitFacts {
    // Numbers stay at -1 when the unit has no fighter component, and the bullet speed at 0 when
    // there is no bullet. The comparison is exact, as both runs should parse identical text.
    std::string name;
    int hp, atk;
    float atkRange, speed, scale, bulletSpeed;
    bool operator==(const UnitFacts&) const = default;
};

// Starts a whole engine on the given resource folder, waits for the first level, then spawns every
// level of both families and notes what came out. A level that never gets ready gives an empty
// list, which the caller's size check catches.
std::vector<UnitFacts> PlayTheGame(const fs::path& resourceRoot, std::string& levelDesign) {
    test::ResetGameInstances();
    engine::Engine engine;
    engine.resources().SetRoot(resourceRoot);
    RegisterContent();
    engine.scenes().LoadSceneAsync("GamePlay");
    std::vector<UnitFacts> facts;
    // The manager is ready once it has one object entry per slot. Without the check for emptiness,
    // zero entries for zero slots would count as ready too early.
    auto prepared = [] {
        game::BattleManager* bm = game::BattleManager::instance;
        return bm && !bm->liAllyPos.empty() && bm->liAllyPosObj.size() == bm->liAllyPos.size();
    };
    for (int i = 0; i < 120 && !prepared(); ++i) engine.Tick(1.f / 60);
    game::BattleManager* bm = game::BattleManager::instance;
    if (!prepared()) return facts;
    levelDesign = engine.resources().LoadText("Configs/LvDesign").value_or("");
    for (int lv = 1; lv <= 10; ++lv)
        for (const char* family : {"DINOSAUR", "CHARACTER"}) {
            // Every unit goes through slot 14, which is emptied again at the end of each pass.
            game::BattleObj* unit = bm->SpawnBattleObj(family, 14, game::ObjType::ALLY, lv);
            if (!unit) continue;
            auto* f = dynamic_cast<game::Fighter*>(unit);
            float bulletSpeed = 0;
            if (engine::GameObject* b = engine.pool().Spawn(
                    "BulletLv" + std::to_string(lv), {0, 0, 0}, engine::IdentityRotation())) {
                if (auto* bullet = b->GetComponent<game::Bullet>()) bulletSpeed = bullet->speed;
                engine.pool().Despawn(b);
            }
            facts.push_back({unit->gameObject().name, f ? f->maxHp : -1, f ? f->atkDmg : -1,
                             f ? f->atkRange : -1, f ? f->speed : -1,
                             f && f->anim ? f->anim->transform().localScale.x : -1, bulletSpeed});
            engine.pool().Despawn(&unit->gameObject());
            // The manager's records are put back by hand so the next spawn finds the slot free.
            // This relies on the new unit being the last in the list.
            bm->liObjAlly.pop_back();
            bm->liAllyPosObj[14] = nullptr;
        }
    test::ResetGameInstances();
    return facts;
}

TEST(BuiltInResources, TheGameWithoutItsResourceFolderHasTheSameUnitsAndLevels) {
    test::ErrorLog log;
    std::string shippedLevels, builtInLevels;
    std::vector<UnitFacts> shipped =
        PlayTheGame(fs::path(MERGEBOARD_SOURCE_DIR) / "resources", shippedLevels);
    fs::path empty = fs::temp_directory_path() / ("mb_no_resources_" + std::to_string(getpid()));
    fs::create_directories(empty);
    std::vector<UnitFacts> builtIn = PlayTheGame(empty, builtInLevels);
    fs::remove_all(empty);
    // Ten levels of two families make twenty. The list of errors may be empty when this fails, so
    // the message looks before taking its first entry.
    ASSERT_EQ(shipped.size(), 20u) << (log.errors.empty() ? "" : log.errors.front());
    EXPECT_EQ(builtIn, shipped);
    // Without this, two missing level files would compare as equal.
    EXPECT_FALSE(shippedLevels.empty());
    EXPECT_EQ(builtInLevels, shippedLevels);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
}  // namespace content
