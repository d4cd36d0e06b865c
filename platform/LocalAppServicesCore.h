// The local app-services core: every dependency is there, unless the deployment settings ask
// for a failing check (app_services_fail) to try the game's fallback to its cached values.
#pragma once

#include "engine/platform/IAppServicesCore.h"

namespace platform {

class LocalAppServicesCore : public engine::IAppServicesCore {
public:
    explicit LocalAppServicesCore(bool fail = false) : fail_(fail) {}

    void CheckAndFixDependenciesAsync(Checked done) override;

private:
    bool fail_;
};

}  // namespace platform
