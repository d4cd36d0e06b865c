// The in-app review service for desktop and headless runs: each request gets a fresh token and
// each launch completes, both on a later frame; every step is recorded in
// <dataDir>/in_app_review.json. Settings can make the client, the request or the launch fail.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/json/Record.h"
#include "engine/platform/IInAppReview.h"
#include "platform/ads/MainThreadQueue.h"

namespace platform {

struct LocalReviewSettings {
    std::string clientFailure{};  // non-empty: CreateClient fails with this message
    engine::ReviewErrorCode requestError = engine::ReviewErrorCode::NoError;
    engine::ReviewErrorCode launchError = engine::ReviewErrorCode::NoError;
};

// The file's content: tokens handed out by requests and tokens the flow was launched with.
struct ReviewRecord {
    int requestCount = 0;
    std::vector<std::string> launched;
};
MB_JSON_RECORD(ReviewRecord, requestCount, launched)

class LocalInAppReview : public engine::IInAppReview {
public:
    // Continues the record already in the folder, if any.
    explicit LocalInAppReview(std::string dataDir, LocalReviewSettings settings = {});

    std::unique_ptr<engine::IReviewClient> CreateClient(engine::ReviewFailure& failure) override;

    const ReviewRecord& record() const { return state_->record; }
    std::string path() const;

private:
    // Shared with the clients, which may outlive this service.
    struct State {
        std::string path;
        LocalReviewSettings settings;
        ReviewRecord record;
        MainThreadQueue queue{"[LocalInAppReview]"};
        void Write() const;
    };
    class Client;

    std::string dataDir_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
