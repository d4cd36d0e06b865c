// The local review service and its record in the data folder.
#include "platform/LocalInAppReview.h"

#include <filesystem>

#include "engine/log/Log.h"
#include "platform/RecordFile.h"

namespace platform {

using engine::ReviewErrorCode;

class LocalInAppReview::Client : public engine::IReviewClient {
public:
    explicit Client(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<const engine::ReviewFlowRequest> RequestReviewFlow() override {
        auto op = std::make_shared<engine::ReviewFlowRequest>();
        State& s = *state_;
        // Counted and written before the outcome is known, so a request set to fail still uses up
        // a number. With 4 in the loaded record the next token is "review-5", which keeps tokens
        // from repeating while the record survives.
        ++s.record.requestCount;
        s.Write();
        std::string token = "review-" + std::to_string(s.record.requestCount);
        ReviewErrorCode error = s.settings.requestError;
        // The callback owns op and copies of the token and error, so it needs neither the caller
        // nor this client to stay alive. isDone is set last, so whoever sees it finds error and
        // result in place.
        s.queue.Post(0, [op, token, error] {
            op->error = error;
            if (error == ReviewErrorCode::NoError) op->result = engine::ReviewInfo{token};
            op->isDone = true;
        });
        return op;
    }

    std::shared_ptr<const engine::ReviewFlowLaunch> LaunchReviewFlow(
        const engine::ReviewInfo& info) override {
        auto op = std::make_shared<engine::ReviewFlowLaunch>();
        State& s = *state_;
        ReviewErrorCode error = s.settings.launchError;
        // Unlike requests, only launches that will succeed are recorded; the token is stored as
        // given, without a check that it was handed out.
        if (error == ReviewErrorCode::NoError) {
            s.record.launched.push_back(info.token);
            s.Write();
        }
        s.queue.Post(0, [op, error] {
            op->error = error;
            op->isDone = true;
        });
        return op;
    }

private:
    std::shared_ptr<State> state_;
};

LocalInAppReview::LocalInAppReview(std::string dataDir, LocalReviewSettings settings)
    : dataDir_(std::move(dataDir)), state_(std::make_shared<State>()) {
    state_->path = (std::filesystem::path(dataDir_) / "in_app_review.json").string();
    state_->settings = std::move(settings);
    std::string text;
    // No usable file leaves the default record, so numbering starts at "review-1".
    if (!ReadRecordFile(state_->path, "in-app review", text)) return;
    ReviewRecord loaded;
    if (engine::FromJson(text, loaded))
        state_->record = std::move(loaded);
    else
        SetAsideBadRecord(state_->path, "in-app review", "is not a review record");
}

std::string LocalInAppReview::path() const {
    return state_->path;
}

std::unique_ptr<engine::IReviewClient> LocalInAppReview::CreateClient(
    engine::ReviewFailure& failure) {
    // failure is written only on this path; a successful call leaves it as it was.
    if (!state_->settings.clientFailure.empty()) {
        failure = {state_->settings.clientFailure, "LocalInAppReview::CreateClient"};
        return nullptr;
    }
    return std::make_unique<Client>(state_);
}

void LocalInAppReview::State::Write() const {
    std::string error;
    // A failed write is only logged. The record in memory stays ahead of the file, and the next
    // successful write brings the file up to date because it holds the whole record.
    if (!ReplaceFileWhole(path, engine::ToJson(record) + "\n", error))
        engine::Log::Error("in-app review: " + error);
}

}  // namespace platform
