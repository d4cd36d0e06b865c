// The saved formation ("AllyData" in the preference store): any stored text loads as at most
// one unit per ally slot, or as none.
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/data/GameDefine.h"
#include "game/data/GlobalConfig.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
game::GlobalConfig* config = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    new engine::Engine();  // lives as long as the process, with the in-memory store
    config = engine::GameObject::Create("[Config]")->AddComponent<game::GlobalConfig>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PlayerPrefs::SetString(game::GameDefine::ally_data, fuzz::Text(data, size));
    std::optional<game::AllyData> saved = config->LoadAllyData();
    if (!saved) return 0;
    bool taken[15] = {};
    fuzz::Require(saved->liAOData.size() <= 15, "at most one unit per slot");
    for (const game::BObjData& unit : saved->liAOData) {
        fuzz::Require(unit.posIndex >= 0 && unit.posIndex < 15, "an ally slot");
        fuzz::Require(!taken[unit.posIndex], "no slot twice");
        taken[unit.posIndex] = true;
    }
    return 0;
}
