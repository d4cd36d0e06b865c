// Who this install is, for analytics and experiments: a random id made at the first start and
// kept in the preference store, never derived from the device, and when that first start was.
//   const vsdk::InstallIdentity& me = vsdk::InstallIdentity::Get();  // made on the first call
#pragma once

#include <string>

namespace vsdk {

struct InstallIdentity {
    static inline const std::string idKey = "InstallId";
    static inline const std::string firstStartKey = "InstallFirstStart";

    // 32 lower-case hex digits (128 random bits).
    std::string installId;
    // The device clock at the first start ("yyyy-MM-dd HH:mm:ss"); empty when the install
    // already had progress before ids existed, so its first start is unknown.
    std::string firstStart;

    // Reads the saved identity, making and saving one when there is none (or it is malformed).
    // Needs a live engine (the preference store and the device clock).
    static const InstallIdentity& Get();
    // Forgets the cached identity, so the next Get reads the store again (tests, a new store).
    static void Forget();

    static std::string NewInstallId();
    static bool IsValidInstallId(const std::string& id);
};

}  // namespace vsdk
