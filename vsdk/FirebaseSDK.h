// The kit's service start-up: when its scene starts it asks the app-services core to check and
// repair its dependencies, and reports the outcome once through onInitialized. The remote
// configuration waits for that report before it fetches.
#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/platform/IAppServicesCore.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace vsdk {

enum class FirebaseStatus { INIT = 0, AVAILABLE = 1, READY = 2, FAILED = 3 };

class FirebaseSDK : public engine::SingleInstance<FirebaseSDK> {
public:
    using InitializedHandler = engine::Event<bool>::Handler;

    static inline FirebaseStatus firebaseStatus = FirebaseStatus::INIT;

    // Raised once, on the main thread, when the check has finished: true when every dependency
    // is available.
    engine::Event<bool> onInitialized;

    // Runs the platform's dependency check and hands its outcome (true: ready) to `then` on a
    // later frame, from a routine of `owner`.
    static void CheckDependencies(engine::Component& owner, std::function<void(bool)> then);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace vsdk
