// The game's tuning values and level design, replaced from the remote configuration (see
// RemoteConfigSDK). The numbers live in RemoteTuning with their defaults: read them through
// RemoteConfig::Tuning(), which is never absent; the component itself may be
// (RemoteConfig::instance).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/SingleInstance.h"
#include "game/data/ConfigLvDesign.h"
#include "game/data/RemoteTuning.h"
#include "game/data/TuningRanges.h"
#include "vsdk/config/RemoteConfigSDK.h"

namespace game {

class RemoteConfig : public engine::SingleInstance<RemoteConfig, vsdk::RemoteConfigSDK>,
                     public RemoteTuning {
public:
    // The live tuning numbers, or the defaults while no RemoteConfig lives (tests, tools, the
    // frames before the loading scene): never absent.
    static const RemoteTuning& Tuning() { return instance ? *instance : RemoteTuning::Defaults(); }
    // A RemoteConfig lives and its load has ended (IsLoaded).
    static bool HasLoaded() { return instance && instance->IsLoaded(); }
    // The levels of the design in force; none before a design is loaded (or without a
    // RemoteConfig).
    static const std::vector<LvData>& Levels() {
        static const std::vector<LvData> none;
        return instance && instance->configLvDesign ? instance->configLvDesign->liLvData : none;
    }

    std::string LvDesign;  // empty: the built-in "Configs/LvDesign"
    std::optional<ConfigLvDesign> configLvDesign;
    std::string ConfigVersion;  // the published document's version and date, logged at load
    std::string Max_BannerAdUnitId;
    std::string Max_InterstitialAdUnitId;
    std::string Max_RewardedAdUnitId;
    std::string Max_BannerAdUnitId_IOS;
    std::string Max_InterstitialAdUnitId_IOS;
    std::string Max_RewardedAdUnitId_IOS;
    // The ids and keys of a deployment come from the app (Application::deployment), never
    // compiled in.
    std::string Max_SDKKey = DeploymentValue("Max_SDKKey");
    std::string IRC_ADR = DeploymentValue("IRC_ADR");
    std::string IRC_IOS;
    std::string IdCollapBannerADR = DeploymentValue("IdCollapBannerADR");
    // A/B experiments (a JSON array, see vsdk/config/Experiments.h); empty: none.
    std::string Experiments;

    // Parses LvDesign (or the built-in design when it is empty) into configLvDesign.
    void LoadConfigLvDesign();
    // The end of a load parses the design first; a design too big to parse within a frame is
    // parsed on a worker thread and the load ends on the frame after it is done.
    void EndLoad(bool isNew) override;
    static constexpr size_t kInlineDesignBytes = 256 * 1024;
    std::vector<vsdk::ConfigField> Fields() override;
    // Puts back the last good value of every number outside its sensible range (TuningRanges),
    // logging one error naming the key for each; returns what it refused.
    std::vector<TuningFinding> RefuseBadValues(const char* source);
    void OnValuesApplied(const char* source) override;

protected:
    // The engine application's deployment value `key` (empty without an engine).
    static std::string DeploymentValue(const char* key);

    void Awake() override;
    engine::Routine CEndLoadAfterParse(bool isNew);
    void LoadBuiltInDesign(bool remoteRefused);
    // An experiment's design that is refused gives way to the one in force without it.
    bool LoadDesignBeforeExperiments();
    void LogVersion();
    bool parsingDesign_ = false;
    std::map<std::string, double, std::less<>> lastGood_;  // by key; the defaults at first

    void Start() override;
};

}  // namespace game
