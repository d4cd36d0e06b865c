// Service start-up: the dependency check and its one report.
#include "vsdk/FirebaseSDK.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"

namespace vsdk {

namespace {

struct CheckResult {
    bool done = false;
    bool available = false;
};

engine::Routine CWhenChecked(std::shared_ptr<CheckResult> result, std::function<void(bool)> then) {
    // A named awaiter: g++ 12 destroys non-trivial temporaries of a co_await expression twice.
    engine::WaitUntil whenDone([result] { return result->done; });
    co_await whenDone;
    then(result->available);
}

}  // namespace

void FirebaseSDK::CheckDependencies(engine::Component& owner, std::function<void(bool)> then) {
    auto result = std::make_shared<CheckResult>();
    owner.StartRoutine(CWhenChecked(result, std::move(then)));
    engine::Engine::Get().platform().appServices->CheckAndFixDependenciesAsync(
        [result](engine::DependencyStatus status) {
            result->available = status == engine::DependencyStatus::Available;
            result->done = true;
        });
}

void FirebaseSDK::Awake() {
    if (!ClaimFirstInstance()) return;      // a duplicate removes itself
    firebaseStatus = FirebaseStatus::INIT;  // this check's outcome is still to come
}

void FirebaseSDK::Start() {
    if (instance != this) return;
    CheckDependencies(*this, [this](bool ready) {
        firebaseStatus = ready ? FirebaseStatus::READY : FirebaseStatus::FAILED;
        onInitialized.Invoke(ready);
    });
}

}  // namespace vsdk
