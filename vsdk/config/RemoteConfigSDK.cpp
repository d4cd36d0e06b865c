// Load, merge and cache of the remote configuration. Every step runs on the main thread; the
// service's callbacks only raise flags that a routine picks up on a later frame.
#include "vsdk/config/RemoteConfigSDK.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/text/ParseNumber.h"
#include "vsdk/FirebaseSDK.h"

namespace vsdk {

using engine::PlayerPrefs;

namespace {

// The text form of a group member: strings as they are, numbers in plain decimal.
std::string MemberText(const engine::json::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_float()) {
        char buf[64];
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v.get<double>());
        return ec == std::errc() ? std::string(buf, ptr) : std::string();
    }
    if (v.is_null()) return "";
    return engine::DumpJson(v);  // integers, true / false, nested values
}

// A double beyond the float range narrows to an infinity, as the hardware does; the plain cast
// would be undefined.
float NarrowToFloat(double d) {
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        return std::copysign(std::numeric_limits<float>::infinity(), d > 0 ? 1.f : -1.f);
    return static_cast<float>(d);
}

engine::Routine CAfter(float seconds, std::function<void()> then) {
    co_await engine::WaitSeconds(seconds);
    then();
}

}  // namespace

void RemoteConfigSDK::Start() {
    InitRemoteConfig();
}

void RemoteConfigSDK::InitRemoteConfig() {
    loaded = false;
    if (!enableRemoteSync) {
        StartRoutine(CAfter(0.1f, [this] { EndLoad(false); }));
        return;
    }
    LoadFromPrefs();
    OnValuesApplied("cached");
    ApplyExperiments();
    // The handler may outlive this component; it holds a weak reference.
    engine::Ref<RemoteConfigSDK> self(this);
    auto load = [self](bool firebaseReady) {
        if (RemoteConfigSDK* config = self.get()) config->LoadRemoteConfig(firebaseReady);
    };
    FirebaseSDK* startUp = FirebaseSDK::instance;
    if (!startUp) {
        // A scene without the start-up component (a game scene started alone): run its check
        // here, so the load never waits for a report that cannot come.
        FirebaseSDK::CheckDependencies(*this, load);
    } else if (FirebaseSDK::firebaseStatus == FirebaseStatus::READY ||
               FirebaseSDK::firebaseStatus == FirebaseStatus::FAILED) {
        // Its one report has gone already (an earlier scene).
        LoadRemoteConfig(FirebaseSDK::firebaseStatus == FirebaseStatus::READY);
    } else {
        startUp->onInitialized.Add(load);
    }
}

void RemoteConfigSDK::LoadRemoteConfig(bool firebaseReady) {
    FbRemoteConfigInstance = engine::Engine::Get().platform().remoteConfig.get();
    if (firebaseReady && FbRemoteConfigInstance)
        FetchDataAsync();
    else
        EndLoad(false);
}

void RemoteConfigSDK::FetchDataAsync() {
    StartRoutine(CFetchDataAsync(FbRemoteConfigInstance));
}

engine::Routine RemoteConfigSDK::CFetchDataAsync(engine::IRemoteConfigService* service) {
    // Each step goes on once the service has answered the previous one, whatever its outcome:
    // at once when it answered inside the call, else on a later frame. Named awaiters: g++ 12
    // destroys non-trivial temporaries of a co_await expression twice.
    auto applied = std::make_shared<bool>(false);
    auto fetched = std::make_shared<bool>(false);
    auto activated = std::make_shared<bool>(false);
    engine::WaitUntil whenApplied([applied] { return *applied; });
    engine::WaitUntil whenFetched([fetched] { return *fetched; });
    engine::WaitUntil whenActivated([activated] { return *activated; });

    engine::RemoteConfigSettings settings = service->Settings();
    settings.minimumFetchIntervalMs = 0;
    service->SetSettingsAsync(settings, [applied] { *applied = true; });
    if (!*applied) co_await whenApplied;
    service->FetchAsync([fetched] { *fetched = true; });
    if (!*fetched) co_await whenFetched;
    service->ActivateAsync([activated] { *activated = true; });
    if (!*activated) co_await whenActivated;
    FetchComplete();
}

void RemoteConfigSDK::FetchComplete() {
    if (loaded) return;
    bool success = FbRemoteConfigInstance &&
                   FbRemoteConfigInstance->LastFetchStatus() == engine::FetchStatus::Success;
    if (success) {
        RestoreBeforeExperiments();
        MergeAllKeys();
        EndUnservedExperiments();
        OnValuesApplied("remote");
        // The cache holds the document's values; the variants go over them at every start.
        SaveToPrefs();
        ApplyExperiments();
    }
    EndLoad(success);
}

void RemoteConfigSDK::EndLoad(bool /*isNew*/) {
    if (!loaded) onLoaded.Invoke();
    loaded = true;
}

std::vector<ConfigField> RemoteConfigSDK::Fields() {
    return {
        {"enableRemoteSync", FieldType::Bool, &enableRemoteSync},
        {"IronSourceSegment", FieldType::Text, &IronSourceSegment},
        {"NewUserParams", FieldType::Text, &NewUserParams},
        {"ForceUpdate", FieldType::Int, &ForceUpdate},
    };
}

const ConfigField* RemoteConfigSDK::FindField(const std::string& name) {
    // The table points into this object, so a copy kept here stays valid.
    if (fields_.empty()) {
        fields_ = Fields();
        // By name: a document of many keys looks each one up.
        for (size_t i = 0; i < fields_.size(); ++i) fieldIndex_.emplace(fields_[i].name, i);
    }
    auto it = fieldIndex_.find(name);
    return it == fieldIndex_.end() ? nullptr : &fields_[it->second];
}

bool RemoteConfigSDK::IsSkipUpdate(const std::string& key) const {
    // Each test scans the whole list: a list of megabytes against a document of many keys
    // would take minutes. A real list names a few of our fields.
    if (NewUserParams.size() > kMaxSkipListBytes) return false;
    return !NewUserParams.empty() && NewUserParams.find(key) != std::string::npos;
}

void RemoteConfigSDK::MergeAllKeys() {
    if (FbRemoteConfigInstance) MergeKeys(*FbRemoteConfigInstance, true);
}

void RemoteConfigSDK::MergeKeys(const engine::IRemoteConfigService& from, bool takeSkipList) {
    const engine::IRemoteConfigService* service = &from;
    std::vector<std::string> keys = service->Keys();
    if (takeSkipList) {
        for (const std::string& k : keys)
            if (k == "NewUserParams") service->GetString(k, NewUserParams);
        if (NewUserParams.size() > kMaxSkipListBytes)
            engine::Log::Error("the remote configuration: NewUserParams is longer than " +
                               std::to_string(kMaxSkipListBytes) + " bytes; no key is skipped");
    }

    for (const std::string& k : keys) {
        bool group = k.find("Settings") != std::string::npos;
        // Keys that name nothing are passed over before the skip test, which costs the most.
        if (!group && !FindField(k)) continue;
        if (IsSkipUpdate(k)) continue;
        if (group) {
            std::string text;
            engine::json::Json group;
            if (!service->GetString(k, text) || !engine::ParseJson(text, group) ||
                !group.is_object())
                continue;  // not a JSON object: skipped
            std::string pre = k;
            for (size_t at; (at = pre.find("Settings")) != std::string::npos;)
                pre.erase(at, std::strlen("Settings"));
            MergePreKeys(group, pre);
            continue;
        }
        const ConfigField* field = FindField(k);
        if (!field) continue;
        switch (field->type) {
            case FieldType::Text:
                service->GetString(k, field->As<std::string>());
                break;
            case FieldType::Float: {
                double d;
                if (service->GetDouble(k, d)) field->As<float>() = NarrowToFloat(d);
                break;
            }
            case FieldType::Int: {
                int64_t i;
                if (service->GetInt64(k, i))
                    field->As<int>() =
                        static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(i)));
                break;
            }
            case FieldType::Bool: {
                int64_t i;
                if (service->GetInt64(k, i)) field->As<bool>() = i == 1;
                break;
            }
        }
    }
}

void RemoteConfigSDK::MergePreKeys(const engine::json::Json& jsonDict, const std::string& pre) {
    if (!jsonDict.is_object()) return;
    for (auto it = jsonDict.begin(); it != jsonDict.end(); ++it) {
        std::string name = pre + it.key();
        if (IsSkipUpdate(name)) continue;
        const ConfigField* field = FindField(name);
        if (!field) continue;
        std::string text = MemberText(it.value());
        switch (field->type) {
            case FieldType::Text:
                field->As<std::string>() = text;
                break;
            case FieldType::Float:
                engine::ParseWholeNumber(text, field->As<float>());
                break;
            case FieldType::Int:
                engine::ParseWholeNumber(text, field->As<int>());
                break;
            case FieldType::Bool: {
                int i;
                if (engine::ParseWholeNumber(text, i)) field->As<bool>() = i == 1;
                break;
            }
        }
    }
}

void RemoteConfigSDK::SaveToPrefs() {
    for (const ConfigField& f : Fields()) {
        std::string key = prefix + f.name;
        switch (f.type) {
            case FieldType::Text:
                PlayerPrefs::SetString(key, f.As<std::string>());
                break;
            case FieldType::Float:
                PlayerPrefs::SetFloat(key, f.As<float>());
                break;
            case FieldType::Int:
                PlayerPrefs::SetInt(key, f.As<int>());
                break;
            case FieldType::Bool:
                PlayerPrefs::SetInt(key, f.As<bool>() ? 1 : 0);
                break;
        }
    }
    PlayerPrefs::Save();
}

void RemoteConfigSDK::LoadFromPrefs() {
    for (const ConfigField& f : Fields()) {
        std::string key = prefix + f.name;
        switch (f.type) {
            case FieldType::Text: {
                auto& s = f.As<std::string>();
                s = PlayerPrefs::GetString(key, s);
                break;
            }
            case FieldType::Float: {
                auto& v = f.As<float>();
                v = PlayerPrefs::GetFloat(key, v);
                break;
            }
            case FieldType::Int: {
                auto& v = f.As<int>();
                v = PlayerPrefs::GetInt(key, v);
                break;
            }
            case FieldType::Bool: {
                auto& b = f.As<bool>();
                b = PlayerPrefs::GetInt(key, b ? 1 : 0) == 1;
                break;
            }
        }
    }
}

}  // namespace vsdk
