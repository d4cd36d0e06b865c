// The store's in-app review service: create a client, request a review flow (which yields a
// token), then launch the flow with that token. Both steps finish later, on the main thread:
// the caller waits until the operation reads done. The default service has no client to give.
//
//   auto op = client->RequestReviewFlow();   // wait until op->isDone
//   if (op->error == ReviewErrorCode::NoError) client->LaunchReviewFlow(*op->result);
#pragma once

#include <memory>

#include "engine/platform/IReviewClient.h"

namespace engine {

class IInAppReview {
public:
    virtual ~IInAppReview() = default;
    // A client of the service, or null with `failure` filled when it cannot be reached.
    virtual std::unique_ptr<IReviewClient> CreateClient(ReviewFailure& failure) {
        failure = {"no in-app review service on this device", "IInAppReview::CreateClient"};
        return nullptr;
    }
};

}  // namespace engine
