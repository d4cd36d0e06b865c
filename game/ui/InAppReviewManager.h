// Asks the store's review service for its review sheet after a five-star rating: a request step
// that yields a token, then the launch with that token. Only Android has the service; elsewhere
// both the scene start and the request log a warning and do nothing else.
#pragma once

#include <memory>
#include <optional>

#include "engine/platform/IInAppReview.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace game {

class InAppReviewManager : public engine::SingleInstance<InAppReviewManager> {
public:
    void RequestInAppReview();

    // Read-only views for tools and tests.
    bool hasClient() const { return _reviewManager != nullptr; }
    bool isHoldingToken() const { return _playReviewInfo.has_value(); }

    void Awake() override;
    void Start() override;

private:
    engine::Routine HandleInAppReview();

    std::unique_ptr<engine::IReviewClient> _reviewManager;
    std::optional<engine::ReviewInfo> _playReviewInfo;
};

}  // namespace game
