// The app-services core on which the remote configuration and product analytics run: an
// asynchronous check (and repair, where it can) of its dependencies on the device. The answer
// comes on the main thread, at once or on a later frame. The default finds everything there.
#pragma once

#include <functional>

namespace engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableOther
};

class IAppServicesCore {
public:
    using Checked = std::function<void(DependencyStatus)>;

    virtual ~IAppServicesCore() = default;

    virtual void CheckAndFixDependenciesAsync(Checked done) {
        if (done) done(DependencyStatus::Available);
    }
};

}  // namespace engine
