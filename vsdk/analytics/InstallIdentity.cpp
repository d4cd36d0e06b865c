// The install's id and first start, made once and kept in the preference store.
#include "vsdk/analytics/InstallIdentity.h"

#include <optional>

#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/text/DateTime.h"
#include "engine/text/RandomId.h"

namespace vsdk {

namespace {

std::optional<InstallIdentity>& Cached() {
    // Empty means not read yet, which is different from an identity whose first start is unknown.
    static std::optional<InstallIdentity> cached;
    return cached;
}

// A store that already holds progress belongs to an install older than its id.
bool HasEarlierProgress() {
    return engine::PlayerPrefs::HasKey("is_first_opened") || engine::PlayerPrefs::HasKey("lv");
}

InstallIdentity LoadOrMake() {
    using engine::PlayerPrefs;
    InstallIdentity identity;
    identity.installId = PlayerPrefs::GetString(InstallIdentity::idKey);
    identity.firstStart = PlayerPrefs::GetString(InstallIdentity::firstStartKey);
    // A valid id is always kept, even if the date beside it is unreadable. Such a date is cleared
    // and saved, so the error is logged once and not at every start. An empty date passes, as it
    // already means unknown.
    if (InstallIdentity::IsValidInstallId(identity.installId)) {
        engine::DateTime parsed;
        if (!identity.firstStart.empty() &&
            !engine::DateTime::TryParse(identity.firstStart, parsed)) {
            engine::Log::Error(
                "InstallFirstStart: the stored first start is not a date; kept as unknown");
            identity.firstStart.clear();
            PlayerPrefs::SetString(InstallIdentity::firstStartKey, identity.firstStart);
        }
        return identity;
    }
    if (PlayerPrefs::HasKey(InstallIdentity::idKey))
        engine::Log::Error("InstallId: the stored install id is malformed; a new one is made");
    // Must be read before the writes below, which create the id key and would make every install
    // look older. A malformed id also counts as an earlier install, so its first start stays
    // empty.
    bool older = HasEarlierProgress() || PlayerPrefs::HasKey(InstallIdentity::idKey);
    identity.installId = InstallIdentity::NewInstallId();
    identity.firstStart = older ? std::string() : engine::DeviceClock::Now().ToString();
    PlayerPrefs::SetString(InstallIdentity::idKey, identity.installId);
    PlayerPrefs::SetString(InstallIdentity::firstStartKey, identity.firstStart);
    return identity;
}

}  // namespace

const InstallIdentity& InstallIdentity::Get() {
    auto& cached = Cached();
    if (!cached) cached = LoadOrMake();
    return *cached;
}

// This destroys the object that Get returned, so a reference kept from before must not be used
// afterwards.
void InstallIdentity::Forget() {
    Cached().reset();
}

std::string InstallIdentity::NewInstallId() {
    return engine::RandomHexId();
}

bool InstallIdentity::IsValidInstallId(const std::string& id) {
    // Exactly the form NewInstallId is expected to give. Upper-case hex fails too, and LoadOrMake
    // would then replace the id.
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace vsdk
