// The store's in-app review service: create a client, request a review flow (which yields a
// token), then launch the flow with that token. Both steps finish later, on the main thread:
// the caller waits until the operation reads done. The default service has no client to give.
//
//   auto op = client->RequestReviewFlow();   // wait until op->isDone
//   if (op->error == ReviewErrorCode::NoError) client->LaunchReviewFlow(*op->result);
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class ReviewErrorCode {
    NoError,  // success
    ErrorRequestingFlow,
    ErrorLaunchingFlow,
    NoReviewInfo,
    StoreNotFound,
    NetworkError,
};

inline const char* ReviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::ErrorRequestingFlow:
            return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow:
            return "ErrorLaunchingFlow";
        case ReviewErrorCode::NoReviewInfo:
            return "NoReviewInfo";
        case ReviewErrorCode::StoreNotFound:
            return "StoreNotFound";
        case ReviewErrorCode::NetworkError:
            return "NetworkError";
    }
    return "Unknown";
}

// What the request step hands back and the launch step takes.
struct ReviewInfo {
    std::string token;
};

// An asynchronous step: the service sets error and result, then isDone, on a later frame.
template <class Result>
struct ReviewOperation {
    bool isDone = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    Result result{};
};
struct ReviewNothing {};
using ReviewFlowRequest = ReviewOperation<std::optional<ReviewInfo>>;
using ReviewFlowLaunch = ReviewOperation<ReviewNothing>;

// A failure to reach the service at all (what the platform would raise).
struct ReviewFailure {
    std::string message;
    std::string stackTrace;
};

class IReviewClient {
public:
    virtual ~IReviewClient() = default;
    virtual std::shared_ptr<const ReviewFlowRequest> RequestReviewFlow() = 0;
    virtual std::shared_ptr<const ReviewFlowLaunch> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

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
