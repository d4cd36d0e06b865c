// The local dependency check: it answers at once; the caller continues on a later frame.
#include "platform/LocalAppServicesCore.h"

namespace platform {

void LocalAppServicesCore::CheckAndFixDependenciesAsync(Checked done) {
    if (done)
        done(fail_ ? engine::DependencyStatus::UnavailableOther
                   : engine::DependencyStatus::Available);
}

}  // namespace platform
