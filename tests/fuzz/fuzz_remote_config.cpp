// A remote document merged into the tuning values, saved to the cache, and read back by a
// later start: the read-back holds exactly what was merged, and the level design loads.
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "game/data/RemoteConfig.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/platform/DocumentRemoteConfig.h"

namespace {

using FuzzedConfig = platformtest::DrivenRemoteConfig;

bool SameValue(const vsdk::ConfigField& a, const vsdk::ConfigField& b) {
    switch (a.type) {
        case vsdk::FieldType::Text:
            return *static_cast<std::string*>(a.ptr) == *static_cast<std::string*>(b.ptr);
        case vsdk::FieldType::Float: {
            float x = *static_cast<float*>(a.ptr), y = *static_cast<float*>(b.ptr);
            return std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y));
        }
        case vsdk::FieldType::Int:
            return *static_cast<int*>(a.ptr) == *static_cast<int*>(b.ptr);
        case vsdk::FieldType::Bool:
            return *static_cast<bool*>(a.ptr) == *static_cast<bool*>(b.ptr);
    }
    return false;
}

FuzzedConfig* MakeConfig() {
    engine::GameObject* o = engine::GameObject::Create("[RemoteConfig]");
    o->SetActive(false);  // never started: the fuzzer drives each step itself
    return o->AddComponent<FuzzedConfig>();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    new engine::Engine();  // lives as long as the process, with the in-memory store
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platformtest::DocumentRemoteConfig service;
    if (!service.Serve(std::string(fuzz::Text(data, size)))) return 0;

    engine::Engine& engine = engine::Engine::Get();
    engine.prefs().DeleteAll();
    FuzzedConfig* merged = MakeConfig();
    merged->Use(&service);
    merged->MergeAllKeys();
    merged->SaveToPrefs();

    FuzzedConfig* restarted = MakeConfig();
    restarted->LoadFromPrefs();
    std::vector<vsdk::ConfigField> a = merged->Fields(), b = restarted->Fields();
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameValue(a[i], b[i])) fuzz::Fail(a[i].name);

    restarted->LoadConfigLvDesign();
    fuzz::Require(restarted->configLvDesign && !restarted->configLvDesign->liLvData.empty(),
                  "a level to play");
    engine::Destroy(&merged->gameObject());
    engine::Destroy(&restarted->gameObject());
    engine.Tick(1.f / 60);
    return 0;
}
