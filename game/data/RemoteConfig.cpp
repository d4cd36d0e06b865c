// The game's tuning values: the field table for the merge and cache, and the level design.
#include "game/data/RemoteConfig.h"

#include <memory>
#include <set>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/resources/ResourceStore.h"
#include "engine/routine/Worker.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "game/data/GameDefine.h"
#include "game/data/LvDesignRules.h"

namespace game {

namespace {

constexpr const char* kBuiltInDesign = "Configs/LvDesign";

// A playable design by the load rules, its findings logged under `source`.
bool ParseDesign(const std::string& text, const char* source, ConfigLvDesign& out) {
    LvDesignCheck check = LoadLvDesign(text);
    LogFindings(source, check.findings);
    if (!check.playable()) return false;
    out = std::move(check.design);
    return true;
}

}  // namespace

void RemoteConfig::Awake() {
    if (!ClaimFirstInstance()) return;  // a duplicate removes itself
    RefuseBadValues("scene");  // takes the defaults and scene values as the first good ones
}

void RemoteConfig::Start() {
    // A duplicate that lost the claim in Awake must not begin a load of its own.
    if (instance != this) return;
    RemoteConfigSDK::Start();
}

// A load ends by one of two routes: smaller designs are parsed here, larger ones in
// CEndLoadAfterParse. Both set configLvDesign before calling the base EndLoad, so the level design
// is there once the load counts as ended. A call during a running parse or after the end does
// nothing.
void RemoteConfig::EndLoad(bool isNew) {
    if (loaded || parsingDesign_) return;
    // A design of exactly 262144 bytes is still parsed inline, as is one of any size where no
    // worker can run.
    if (engine::CanRunOnWorker() && LvDesign.size() > kInlineDesignBytes) {
        parsingDesign_ = true;
        StartRoutine(CEndLoadAfterParse(isNew));
        return;
    }
    LoadConfigLvDesign();
    LogVersion();
    RemoteConfigSDK::EndLoad(isNew);
}

void RemoteConfig::LogVersion() {
    if (ConfigVersion.empty()) return;
    // A remote text: one short line, so it cannot pass for other lines of the log.
    std::string shown = ConfigVersion.substr(0, 80);
    // Control characters become '?', so a line break between "1.2" and "Error" is shown as
    // "1.2?Error". The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative
    // where char is signed.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    engine::Log::Info("RemoteConfig: playing configuration " + shown);
}

namespace {

// Shared by the worker and the routine that waits for it; the worker may outlive the component.
struct DesignParse {
    std::string text;
    LvDesignCheck check;
};

}  // namespace

engine::Routine RemoteConfig::CEndLoadAfterParse(bool isNew) {
    auto parse = std::make_shared<DesignParse>();
    // A copy, so the worker does not read LvDesign while the main thread may change it.
    parse->text = LvDesign;
    // The worker must not reach into the engine: the templates it may ask about are looked up
    // here, on the main thread.
    LvDesignBoard board = GameBoard();
    if (board.hasTemplate) {
        // Names are collected for levels -1 to 100 with both prefixes. A template outside that
        // range counts as absent on this path, so the bounds must cover the levels in use.
        auto known = std::make_shared<std::set<std::string>>();
        for (int lv = -1; lv <= 100; ++lv)
            for (const std::string& prefix :
                 {GameDefine::prefix_dino, GameDefine::prefix_character})
                if (board.hasTemplate(prefix + std::to_string(lv)))
                    known->insert(prefix + std::to_string(lv));
        // Changes only the local board. The set is held by a shared pointer, so the worker's copy
        // of the function keeps it alive.
        board.hasTemplate = [known](const std::string& name) { return known->count(name) > 0; };
    }
    // A named awaiter: g++ 12 destroys non-trivial temporaries of a co_await expression twice.
    engine::WaitUntil whenParsed =
        engine::RunOnWorker([parse, board] { parse->check = LoadLvDesign(parse->text, board); });
    co_await whenParsed;
    parsingDesign_ = false;
    LogFindings("RemoteConfig: the remote LvDesign", parse->check.findings);
    if (parse->check.playable())
        configLvDesign = std::move(parse->check.design);
    else if (!LoadDesignBeforeExperiments())
        LoadBuiltInDesign(true);
    LogVersion();
    RemoteConfigSDK::EndLoad(isNew);
}

// Tries the remote text, then the text without the experiment, then the built-in design, and
// leaves configLvDesign filled in each case. An empty LvDesign goes straight to the built-in one
// with no error about a refused remote design.
void RemoteConfig::LoadConfigLvDesign() {
    ConfigLvDesign design;
    if (!LvDesign.empty()) {
        if (ParseDesign(LvDesign, "RemoteConfig: the remote LvDesign", design)) {
            configLvDesign = std::move(design);
            return;
        }
        if (LoadDesignBeforeExperiments()) return;
    }
    LoadBuiltInDesign(!LvDesign.empty());
}

bool RemoteConfig::LoadDesignBeforeExperiments() {
    std::optional<std::string> before = TextBeforeExperiments("LvDesign");
    if (!before) return false;
    engine::Log::Error(
        "RemoteConfig: the experiment's LvDesign is not a level design with at least one level; "
        "using the design without the experiment");
    // The refused text is overwritten, so the second pass works on the earlier one. If that is
    // empty, the pass goes on to the built-in design. True means configLvDesign has been set, from
    // whichever source.
    LvDesign = *before;
    LoadConfigLvDesign();
    return true;
}

void RemoteConfig::LoadBuiltInDesign(bool remoteRefused) {
    if (remoteRefused)
        engine::Log::Error(
            "RemoteConfig: the remote LvDesign is not a level design with at least one level; "
            "using the built-in one");
    ConfigLvDesign design;
    std::optional<std::string> builtIn = engine::Resources::LoadText(kBuiltInDesign);
    if (builtIn && ParseDesign(*builtIn, "RemoteConfig: the built-in level design", design)) {
        configLvDesign = std::move(design);
        return;
    }
    engine::Log::Error(std::string("RemoteConfig: the built-in level design \"") + kBuiltInDesign +
                       "\" is missing or has no level; playing one empty level");
    // One default level, with no units and marker 0, so the list of levels is not empty even when
    // nothing could be loaded.
    configLvDesign = ConfigLvDesign{{LvData{}}};
}

// Static because member initialisers call it while the object is still being built; the engine
// test lets that happen in programs that have none.
std::string RemoteConfig::DeploymentValue(const char* key) {
    if (!engine::Engine::HasInstance()) return "";
    return engine::Engine::Get().platform().application.Deployment(key);
}

namespace {

// A double holds a float or a 32-bit int exactly, so a value saved in lastGood_ comes back
// unchanged through Write. The caller passes only Float and Int fields, since other types would be
// read as int.
double Read(const vsdk::ConfigField& f) {
    return f.type == vsdk::FieldType::Float ? f.As<float>() : f.As<int>();
}

void Write(const vsdk::ConfigField& f, double value) {
    if (f.type == vsdk::FieldType::Float)
        f.As<float>() = static_cast<float>(value);
    else
        f.As<int>() = static_cast<int>(value);
}

}  // namespace

// Good values are remembered and bad ones are overwritten with the remembered value. If the
// scene's 100 passes and a later 5000 is refused, the field returns to 100; if 200 then passes,
// 200 is the one restored next time.
std::vector<TuningFinding> RemoteConfig::RefuseBadValues(const char* source) {
    std::vector<TuningFinding> refused;
    for (const vsdk::ConfigField& f : Fields()) {
        if (f.type != vsdk::FieldType::Float && f.type != vsdk::FieldType::Int) continue;
        double value = Read(f);
        std::optional<TuningFinding> finding = CheckTuningValue(f.name, value);
        // Looked up before anything is inserted for this field, so end() means no value is
        // remembered for the key yet. The map's less<> comparator allows the string_view lookup
        // without building a string.
        auto good = lastGood_.find(std::string_view(f.name));
        if (!finding) {
            lastGood_.insert_or_assign(f.name, value);
            continue;
        }
        double fallback = good != lastGood_.end() ? good->second : 0;
        if (good == lastGood_.end()) {
            // A scene value already out of range: the nearest sensible one.
            fallback = ClampToTuningRange(f.name, value, 0);
            // The clamped value counts as good from now on, so a later bad value falls back to it.
            lastGood_.emplace(f.name, fallback);
        }
        Write(f, fallback);
        engine::Log::Error("RemoteConfig: the " + std::string(source) + " value of " + f.name +
                           " is " + engine::FormatGeneral(static_cast<float>(value)) + ", " +
                           finding->reason + "; using " +
                           engine::FormatGeneral(static_cast<float>(fallback)));
        refused.push_back(std::move(*finding));
    }
    return refused;
}

void RemoteConfig::OnValuesApplied(const char* source) {
    RefuseBadValues(source);
}

std::vector<vsdk::ConfigField> RemoteConfig::Fields() {
    using vsdk::FieldType;
    std::vector<vsdk::ConfigField> fields = RemoteConfigSDK::Fields();
    // Each row ties a key to the address of a member, so the table is valid only while this object
    // lives. The type must match the member, since As reads and writes through it. A number left
    // out of the table is not range-checked by RefuseBadValues.
    fields.insert(
        fields.end(),
        {
            {"LvDesign", FieldType::Text, &LvDesign},
            {"ConfigVersion", FieldType::Text, &ConfigVersion},
            {"Max_BannerAdUnitId", FieldType::Text, &Max_BannerAdUnitId},
            {"Max_InterstitialAdUnitId", FieldType::Text, &Max_InterstitialAdUnitId},
            {"Max_RewardedAdUnitId", FieldType::Text, &Max_RewardedAdUnitId},
            {"Max_BannerAdUnitId_IOS", FieldType::Text, &Max_BannerAdUnitId_IOS},
            {"Max_InterstitialAdUnitId_IOS", FieldType::Text, &Max_InterstitialAdUnitId_IOS},
            {"Max_RewardedAdUnitId_IOS", FieldType::Text, &Max_RewardedAdUnitId_IOS},
            {"Max_SDKKey", FieldType::Text, &Max_SDKKey},
            {"IRC_ADR", FieldType::Text, &IRC_ADR},
            {"IRC_IOS", FieldType::Text, &IRC_IOS},
            {"YSelected", FieldType::Float, &YSelected},
            {"ZSelected", FieldType::Float, &ZSelected},
            {"TimeDelayNoThank", FieldType::Float, &TimeDelayNoThank},
            {"StartCoin", FieldType::Int, &StartCoin},
            {"Ad_WaitMaxTime", FieldType::Float, &Ad_WaitMaxTime},
            {"Ad_DelayBeforeFirstFS", FieldType::Float, &Ad_DelayBeforeFirstFS},
            {"Ad_DelayBetweenFS", FieldType::Float, &Ad_DelayBetweenFS},
            {"Ad_DelayBetweenRVAndFS", FieldType::Float, &Ad_DelayBetweenRVAndFS},
            {"Ad_MaxGamesBetweenFS", FieldType::Int, &Ad_MaxGamesBetweenFS},
            {"atkPrice", FieldType::Float, &atkPrice},
            {"winBonusCoin", FieldType::Float, &winBonusCoin},
            {"loseBonusCoin", FieldType::Float, &loseBonusCoin},
            {"lvLimitAtkPrice", FieldType::Int, &lvLimitAtkPrice},
            {"LvShowRate", FieldType::Int, &LvShowRate},
            {"ClampCoin", FieldType::Int, &ClampCoin},
            {"CoinSpawnRatio", FieldType::Float, &CoinSpawnRatio},
            {"ClampDinoPrice", FieldType::Int, &ClampDinoPrice},
            {"UpdateBannerSize", FieldType::Int, &UpdateBannerSize},
            {"DailyGiftMode", FieldType::Int, &DailyGiftMode},
            {"LvShowDailyGift", FieldType::Int, &LvShowDailyGift},
            {"CountTimeDontTouchMode", FieldType::Int, &CountTimeDontTouchMode},
            {"GoogleCMPMode", FieldType::Int, &GoogleCMPMode},
            {"CollapBannerMode", FieldType::Int, &CollapBannerMode},
            {"IdCollapBannerADR", FieldType::Text, &IdCollapBannerADR},
            {"LvInterIG", FieldType::Int, &LvInterIG},
            {"TimeInterIG", FieldType::Int, &TimeInterIG},
            {"Experiments", FieldType::Text, &Experiments},
        });
    return fields;
}

}  // namespace game
