// The store review prompt against the local review service: the Android-only warning, the
// two-step flow with its token, one log line for each way it ends, and the service's record.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/GameObject.h"
#include "game/ui/InAppReviewManager.h"
#include "platform/LocalInAppReview.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace game::test {
namespace {

using engine::LogLevel;
using engine::ReviewErrorCode;
using engine::test::TempDir;

// Every line logged while it lives, with its level.
struct LogLines {
    // Kept in order of arrival, because the tests compare whole sequences and the first line as
    // well as the levels.
    std::vector<std::pair<LogLevel, std::string>> lines;
    LogLines() {
        engine::Log::SetQuiet(true);
        // The sink is global and captures this object's address, so the object must stay in place
        // and the destructor has to remove the sink.
        engine::Log::SetSink(
            [this](LogLevel level, std::string_view text) { lines.emplace_back(level, text); });
    }
    ~LogLines() {
        engine::Log::SetSink(nullptr);
        engine::Log::SetQuiet(false);
    }
};

class ReviewTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the engine and destroyed after it; lines logged while
    // the engine goes down still find a live sink. The folder likewise outlives the service that
    // writes into it.
    LogLines log;
    TempDir dir;
    engine::Engine engine;
    platform::LocalInAppReview* service = nullptr;
    InAppReviewManager* manager = nullptr;

    void TearDown() override { InAppReviewManager::instance = nullptr; }

    // The scene starts with the review manager; the log is cleared after the start.
    void Start(bool android, platform::LocalReviewSettings settings = {}) {
        // Platform flag and service both have to be in place before the manager is added, since it
        // looks for its client when it starts. The tick at the end lets that start run.
        engine.platform().application.isAndroid = android;
        auto s = std::make_unique<platform::LocalInAppReview>(dir.path().string(), settings);
        service = s.get();
        engine.platform().inAppReview = std::move(s);
        manager = engine::GameObject::Create("review")->AddComponent<InAppReviewManager>();
        engine.Tick(1.f / 60);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.f / 60);
    }
};

// One warning comes from the start and an equal one from the request, which stops before it
// reaches the service: no client exists and the record still counts zero requests.
TEST_F(ReviewTest, OutsideAndroidStartAndRequestOnlyWarn) {
    Start(false);
    EXPECT_EQ(InAppReviewManager::instance, manager);
    manager->RequestInAppReview();
    Frames(5);
    using Line = std::pair<LogLevel, std::string>;
    const Line warning{LogLevel::Warning, "ShowRateUs is only supported on Android."};
    EXPECT_EQ(log.lines, (std::vector<Line>{warning, warning}));
    EXPECT_FALSE(manager->hasClient());
    EXPECT_EQ(service->record().requestCount, 0);
}

TEST_F(ReviewTest, FlowRequestsThenLaunchesWithTheTokenAndReportsSuccess) {
    Start(true);
    ASSERT_TRUE(manager->hasClient());
    // Drops whatever the start logged, so the single line expected at the end belongs to the flow.
    log.lines.clear();
    manager->RequestInAppReview();
    // The request is counted at once, but its token arrives a frame later. In that first frame the
    // manager takes the token and launches with it; in the second the launch completes, the token
    // is dropped and success is logged.
    EXPECT_EQ(service->record().requestCount, 1);
    EXPECT_FALSE(manager->isHoldingToken()) << "the request has not completed yet";
    Frames(1);
    EXPECT_TRUE(manager->isHoldingToken()) << "held between the request and the launch";
    EXPECT_EQ(service->record().launched, (std::vector<std::string>{"review-1"}));
    Frames(1);
    EXPECT_FALSE(manager->isHoldingToken());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], std::make_pair(LogLevel::Info, std::string("Review flow completed "
                                                                       "successfully.")));
    // The record is in the data folder, and a new service continues it.
    std::ifstream in(service->path());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\"requestCount\":1,\"launched\":[\"review-1\"]}\n");
    // A second service on the same folder starts from the file, so it must report the one request
    // made by the first.
    platform::LocalInAppReview again(dir.path().string());
    EXPECT_EQ(again.record().requestCount, 1);
}

// A missing client gives two errors, one at the start and one when a request finds no client. A
// failed request or launch gives one. In none of the cases is a launch recorded, not even when the
// launch itself is what fails.
TEST_F(ReviewTest, EachFailureEndsInOneErrorLine) {
    struct Case {
        platform::LocalReviewSettings settings;
        std::vector<std::string> errors;  // at the start, then after a request
        int launched;
    };
    // Named, not designated in place: GCC 12 at -O3 takes the omitted strings for uninitialized.
    platform::LocalReviewSettings noClient, noRequest, noLaunch;
    noClient.clientFailure = "store missing";
    noRequest.requestError = ReviewErrorCode::NetworkError;
    noLaunch.launchError = ReviewErrorCode::ErrorLaunchingFlow;
    const std::vector<Case> cases = {
        {noClient,
         {"An unexpected error occurred: store missing\nLocalInAppReview::CreateClient",
          "An unexpected error occurred: the review service client was not created\n"
          "InAppReviewManager::RequestInAppReview"},
         0},
        {noRequest, {"Failed to request review flow: NetworkError"}, 0},
        {noLaunch, {"Failed to launch review flow: ErrorLaunchingFlow"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors.back());
        // Cleared before Start and not after it, because the missing client is already reported
        // during the start and that line is part of the expected list.
        log.lines.clear();
        Start(true, c.settings);
        manager->RequestInAppReview();
        Frames(4);
        std::vector<std::string> errors;
        for (const auto& [level, text] : log.lines) {
            EXPECT_EQ(level, LogLevel::Error) << text;
            errors.push_back(text);
        }
        EXPECT_EQ(errors, c.errors);
        EXPECT_FALSE(manager->isHoldingToken());
        // The cases share one folder, so the request count may carry over from case to case. The
        // launch list can be compared directly because it stays empty throughout.
        EXPECT_EQ(static_cast<int>(service->record().launched.size()), c.launched);
        // The manager has to go before the next case creates its own, and the frame after it lets
        // the destruction take place.
        engine::Destroy(&manager->gameObject());
        Frames(1);
    }
}

TEST_F(ReviewTest, UnreadableRecordIsReportedAndReplaced) {
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before Start builds the service that reads it.
    std::ofstream(dir.File("in_app_review.json")) << "not json";
    Start(true);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].first, LogLevel::Error);
    manager->RequestInAppReview();
    Frames(3);
    platform::LocalInAppReview again(dir.path().string());
    // The count begins again at zero and the flow makes it one. That a new service can read it
    // back shows that the bad file was overwritten with a valid record.
    EXPECT_EQ(again.record().requestCount, 1);
    EXPECT_EQ(again.record().launched, (std::vector<std::string>{"review-1"}));
}

}  // namespace
}  // namespace game::test
