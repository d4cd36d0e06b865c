// The kit's remote-configuration component: applies the values cached in the preference store,
// waits for the service start-up (FirebaseSDK), fetches fresh ones from the platform's
// remote-config service, merges every key into the field of the same name, writes the whole
// set back, and raises onLoaded once per load.
// Derived classes list their own fields by extending Fields().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Event.h"
#include "engine/json/FieldRef.h"
#include "engine/json/Record.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class IRemoteConfigService;
}

namespace vsdk {

// One public setting: its remote key (the field name), type and storage.
using FieldType = engine::FieldType;
using ConfigField = engine::FieldRef;

class RemoteConfigSDK : public engine::Component {
public:
    using LoadedHandler = engine::Event<>::Handler;
    // Raised when a load ends (at most once per load).
    static inline engine::Event<> onLoaded;

    bool enableRemoteSync = true;
    std::string IronSourceSegment;
    std::string NewUserParams;  // keys named in this text are never applied
    int ForceUpdate = 0;

    bool IsLoaded() const { return loaded; }
    // The next EndLoad raises onLoaded again.
    void Reset() { loaded = false; }

    void InitRemoteConfig();
    void LoadRemoteConfig(bool firebaseReady);
    void MergeAllKeys();
    // Members of one settings group: field pre + member name := member's text form.
    void MergePreKeys(const engine::json::Json& jsonDict, const std::string& pre);
    virtual void EndLoad(bool isNew);

    // Every public setting, own and inherited; derived classes append theirs.
    virtual std::vector<ConfigField> Fields();
    const ConfigField* FindField(const std::string& name);

    void SaveToPrefs();
    void LoadFromPrefs();
    // A NewUserParams longer than this skips nothing (logged at the merge).
    static constexpr size_t kMaxSkipListBytes = 4096;
    // Runs after the cached values (source "cached") or the fetched ones ("remote") were
    // applied to the fields, before anything reads or caches them: a derived class refuses
    // values that make no sense here.
    virtual void OnValuesApplied(const char* /*source*/) {}
    bool IsSkipUpdate(const std::string& key) const;

    // Puts this install's experiment variants (the text field "Experiments", see
    // Experiments.h) over the values in force, each experiment's values checked by
    // OnValuesApplied; nothing at all without experiments. The values before them are kept.
    void ApplyExperiments();
    // A text field's value before the experiments' values went over it (none when no
    // experiment changed it).
    std::optional<std::string> TextBeforeExperiments(const std::string& name);

protected:
    static inline const std::string prefix = "rc_";

    // The scene-start hook: starts a load.
    void Start() override;

    void FetchDataAsync();
    void FetchComplete();
    // Settings (minimum fetch interval 0), fetch, activate, then FetchComplete.
    engine::Routine CFetchDataAsync(engine::IRemoteConfigService* service);

    engine::IRemoteConfigService* FbRemoteConfigInstance = nullptr;
    bool loaded = false;

private:
    void MergeKeys(const engine::IRemoteConfigService& from, bool takeSkipList);
    // The fetched document merges over the values without experiments.
    void RestoreBeforeExperiments();
    // Unlike other keys, experiments last only while the fetched document lists them: a cached
    // one would otherwise run on for good once the key is taken out.
    void EndUnservedExperiments();

    using FieldValue = std::variant<std::string, float, int, bool>;
    std::vector<std::pair<std::string, FieldValue>> beforeExperiments_;  // empty: none applied
    std::vector<ConfigField> fields_;  // Fields(), taken on first lookup
    std::unordered_map<std::string, size_t> fieldIndex_;
};

}  // namespace vsdk
