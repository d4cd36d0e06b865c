// The two-step review flow as a timed sequence, with one log line for each way it can end.
#include "game/ui/InAppReviewManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {

// Runs the store review as two awaited steps: ask the client for a flow request, then launch with
// the info it returned. Start creates the client; RequestInAppReview checks the platform, the
// client and the object's activity before it starts the routine, which therefore uses the client
// without testing it again. The info stays in its member only from a successful request until the
// launch is done.
constexpr const char* kNotAndroid = "ShowRateUs is only supported on Android.";

bool IsAndroid() {
    return engine::Engine::Get().platform().application.isAndroid;
}

void LogUnexpected(const engine::ReviewFailure& failure) {
    engine::Log::Error("An unexpected error occurred: " + failure.message + "\n" +
                       failure.stackTrace);
}

}  // namespace

void InAppReviewManager::Awake() {
    ClaimInstance();
}

void InAppReviewManager::Start() {
    if (!IsAndroid()) {
        engine::Log::Warning(kNotAndroid);
        return;
    }
    engine::ReviewFailure failure;
    // A failed creation leaves the pointer null, and each later review request then stops at its
    // own client check.
    _reviewManager = engine::Engine::Get().platform().inAppReview->CreateClient(failure);
    if (!_reviewManager) LogUnexpected(failure);
}

void InAppReviewManager::RequestInAppReview() {
    if (!IsAndroid()) {
        engine::Log::Warning(kNotAndroid);
        return;
    }
    // What the sequence would fail on at its first step, reported as the start's failure.
    if (!_reviewManager) {
        LogUnexpected({"the review service client was not created",
                       "InAppReviewManager::RequestInAppReview"});
        return;
    }
    if (!gameObject().activeInHierarchy()) {
        LogUnexpected({"the review flow cannot start while its object is inactive",
                       "InAppReviewManager::RequestInAppReview"});
        return;
    }
    StartRoutine(HandleInAppReview());
}

engine::Routine InAppReviewManager::HandleInAppReview() {
    // The wait's condition holds its own shared reference to the request, so the polled object
    // lives as long as the wait does.
    std::shared_ptr<const engine::ReviewFlowRequest> request = _reviewManager->RequestReviewFlow();
    {
        engine::WaitUntil requested([request] { return request->isDone; });
        co_await requested;
    }
    if (request->error != engine::ReviewErrorCode::NoError) {
        engine::Log::Error(std::string("Failed to request review flow: ") +
                           engine::ReviewErrorName(request->error));
        co_return;
    }
    // A request can finish without an error and still carry no result; the launch then goes ahead
    // with a default info.
    _playReviewInfo = request->result.value_or(engine::ReviewInfo{});
    std::shared_ptr<const engine::ReviewFlowLaunch> launch =
        _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    {
        engine::WaitUntil launched([launch] { return launch->isDone; });
        co_await launched;
    }
    // Dropped before the error is looked at, so a failed launch gives the token up just as a
    // completed one does.
    _playReviewInfo.reset();
    if (launch->error != engine::ReviewErrorCode::NoError)
        engine::Log::Error(std::string("Failed to launch review flow: ") +
                           engine::ReviewErrorName(launch->error));
    else
        engine::Log::Info("Review flow completed successfully.");
}

}  // namespace game
