// A client of the store's in-app review service and the asynchronous steps it hands back:
// request a review flow (which yields a token), then launch the flow with that token.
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

}  // namespace engine
