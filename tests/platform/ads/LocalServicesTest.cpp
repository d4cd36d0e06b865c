// The local banner network, consent service and attribution log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "platform/ads/LocalAttributionLog.h"
#include "platform/ads/LocalBannerAds.h"
#include "platform/ads/LocalConsent.h"

namespace platform {
namespace {

constexpr float kFrame = 1.f / 60;

// The outer braces build the request, the next its extra values and the inner ones the name and
// value pairs. A banner asked for this way starts expanded.
engine::BannerAdRequest Collapsible() {
    return {{{"collapsible", "bottom"}, {"collapsible_request_id", "x"}}};
}

TEST(LocalBannerAdsTest, LoadsAnswerLaterAndADestroyedViewHearsNothing) {
    engine::Engine engine;
    LocalBannerAds ads({.fail = false, .loadSeconds = 0.1f});
    auto view =
        ads.CreateBannerView("unit", engine::BannerViewSize::PortraitAnchoredAdaptiveFullWidth,
                             engine::BannerViewPosition::Bottom);
    std::vector<std::string> heard;
    view->onLoaded.Add([&](const std::string& r) { heard.push_back("ok:" + r); });
    view->onLoadFailed.Add([&](const std::string& r) { heard.push_back("fail:" + r); });

    view->LoadAd(Collapsible());
    // The request is counted and can be read back inside LoadAd. Only the answer waits.
    EXPECT_EQ(ads.requestCount(), 1);
    EXPECT_EQ(ads.lastRequest().Extra("collapsible"), "bottom");
    engine.Tick(kFrame);
    EXPECT_TRUE(heard.empty()) << "the load takes its delay";
    // With the tick above this makes seven frames, about 0.117 s. Six would be exactly the 0.1 s
    // delay and could fall short through rounding.
    for (int i = 0; i < 6; ++i) engine.Tick(kFrame);
    // The number in the answer is the running request count, so the second load below reports
    // "#2".
    EXPECT_EQ(heard, std::vector<std::string>{"ok:local banner #1 (collapsible)"});
    EXPECT_TRUE(ads.stripVisible());
    EXPECT_FALSE(ads.stripCollapsed());

    // New settings apply to the next load of a view that already exists. With no delay the answer
    // still takes one tick.
    ads.SetSettings({.fail = true, .loadSeconds = 0});
    view->LoadAd(Collapsible());
    engine.Tick(kFrame);
    EXPECT_EQ(heard.back(), "fail:local banner #2: no fill");

    // This third load is still waiting when the view is destroyed. Two ticks give its answer time
    // to arrive, and the list must stay at two.
    view->LoadAd(Collapsible());
    view->Destroy();
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FALSE(ads.stripVisible());
}

TEST(LocalBannerAdsTest, AnExpandedStripFoldsByItselfAtItsToggleOrAtAPressElsewhere) {
    engine::Engine engine;
    engine::Screen::SetSize(1080, 1920);  // one pixel a canvas unit
    LocalBannerAds ads({.fail = false, .loadSeconds = 0});
    auto view =
        ads.CreateBannerView("unit", engine::BannerViewSize::PortraitAnchoredAdaptiveFullWidth,
                             engine::BannerViewPosition::Bottom);
    // An assertion that fails in here leaves only this function and not the test, so the checks
    // after each call still run.
    auto expand = [&] {
        view->LoadAd(Collapsible());
        engine.Tick(kFrame);
        ASSERT_TRUE(ads.stripVisible());
        ASSERT_FALSE(ads.stripCollapsed());
    };
    // Down and up get a frame each, so the input sees a press and then a release instead of one
    // unchanged state.
    auto press = [&](float x, float y) {  // engine pixels, from the bottom left
        engine.input().SetPointer(true, {x, y});
        engine.Tick(kFrame);
        engine.input().SetPointer(false, {x, y});
        engine.Tick(kFrame);
    };
    auto toggleShows = [&] {
        std::vector<engine::Button*> buttons;
        ads.stripRect()->gameObject().GetComponentsInChildren(buttons);
        return buttons.size() == 1 && buttons[0]->IsPressable();
    };

    expand();
    // With one pixel to a canvas unit, the height in pixels can be compared directly with the
    // constant.
    EXPECT_EQ(ads.stripRect()->WorldRect().height, LocalBannerAds::kExpandedHeight);
    EXPECT_TRUE(toggleShows());
    int frames = 0;
    // The limit of 600 frames, or 10 s, makes a strip that does not fold fail the next check
    // instead of hanging the test.
    while (!ads.stripCollapsed() && frames < 600) {
        engine.Tick(kFrame);
        ++frames;
    }
    // Frame steps seldom hit the exact time, so two frames, about 0.033 s, are allowed either way.
    EXPECT_NEAR(frames * kFrame, LocalBannerAds::kExpandedSeconds, 2 * kFrame);
    EXPECT_EQ(ads.stripRect()->WorldRect().height, LocalBannerAds::kCollapsedHeight);
    EXPECT_FALSE(toggleShows()) << "nothing to fold: the arrow would point nowhere";

    // A new load opens a folded strip again, which gives each way of folding its own fresh start.
    expand();
    // Only the height matters here: 100 pixels from the bottom is inside the expanded strip and
    // 900 is above it.
    press(540, 100);  // on the ad itself
    EXPECT_FALSE(ads.stripCollapsed());
    press(540, 900);  // above it
    EXPECT_TRUE(ads.stripCollapsed());

    expand();
    std::vector<engine::Button*> toggle;
    ads.stripRect()->gameObject().GetComponentsInChildren(toggle);
    ASSERT_EQ(toggle.size(), 1u);
    // Calls the button's handler directly, so this part doesn't depend on where the toggle is
    // drawn.
    toggle[0]->onClick.Invoke();
    EXPECT_TRUE(ads.stripCollapsed());
}

// Clicks the overlay's button with this handler name.
bool Click(engine::GameObject* root, const std::string& handler) {
    std::vector<engine::Button*> buttons;
    root->GetComponentsInChildren(buttons);
    for (auto* b : buttons)
        if (b->onClick.HasHandler(handler)) {
            // Returning right after the first match keeps it to one click and stops the loop
            // before it touches buttons the handler may have changed.
            b->onClick.Invoke();
            return true;
        }
    return false;
}

// Answered, and without an error.
bool Ok(const std::optional<std::optional<std::string>>& answer) {
    // The outer optional tells whether the callback came and the inner one holds its error text,
    // so success is a set outer and an empty inner one.
    return answer.has_value() && !answer->has_value();
}

TEST(LocalConsentTest, ModesAnswerAsConfigured) {
    engine::Engine engine;
    struct Result {
        // Both stay empty until their callback runs, which keeps "not answered yet" apart from
        // "answered without an error".
        std::optional<std::optional<std::string>> update, form;
    };
    // Asks for the form only after an update without an error. The callbacks refer to the caller's
    // consent and result, not to copies, so an answer that comes after this function returns still
    // lands in the right place.
    auto run = [&](LocalConsent& consent, Result& r) {
        consent.RequestConsentInfoUpdate([&](std::optional<std::string> e) {
            // Assigning an empty error still sets the outer optional, so a clean answer counts as
            // an answer.
            r.update = e;
            if (!e)
                consent.LoadAndShowConsentFormIfRequired(
                    [&](std::optional<std::string> fe) { r.form = fe; });
        });
        EXPECT_FALSE(r.update.has_value()) << "never answered inside the call";
        // The update takes a later frame, and the form requested from inside its callback takes
        // another. Three frames cover both.
        for (int i = 0; i < 3; ++i) engine.Tick(kFrame);
    };

    LocalConsent none;
    Result a;
    run(none, a);
    EXPECT_TRUE(Ok(a.update));
    // No form has to be shown in this mode, yet its callback still runs, so a caller waiting for
    // it can go on.
    EXPECT_TRUE(Ok(a.form));
    EXPECT_TRUE(none.CanRequestAds());

    LocalConsent failing({.mode = "error"});
    Result b;
    run(failing, b);
    ASSERT_TRUE(b.update.has_value() && b.update->has_value());
    // The form is empty because it was not requested: the update ended in an error.
    EXPECT_FALSE(b.form.has_value());
    EXPECT_FALSE(failing.CanRequestAds());

    LocalConsent required({.mode = "required"});
    Result c;
    run(required, c);
    ASSERT_NE(required.form(), nullptr);
    EXPECT_FALSE(c.form.has_value()) << "waits for the player";
    EXPECT_FALSE(required.CanRequestAds());
    // The press is what gives consent. Its answer and the removal of the form are checked after
    // two more frames.
    EXPECT_TRUE(Click(required.form(), LocalConsent::kOkHandler));
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_TRUE(Ok(c.form));
    EXPECT_TRUE(required.CanRequestAds());
    EXPECT_EQ(required.form(), nullptr);

    // A mode that is not known falls back to "not_required", and mode() reports the fallback
    // rather than the text passed in.
    LocalConsent unknown({.mode = "sometimes"});
    EXPECT_EQ(unknown.mode(), "not_required");
}

TEST(LocalAttributionLogTest, AppendsOneJsonLinePerEventAndKeepsRecentOnes) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder. Removing it
    // first clears what an earlier run with the same id may have left.
    fs::path dir = fs::temp_directory_path() / ("mergeboard-attr-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        LocalAttributionLog log(dir.string());
        // An event without values is still written with an empty "params" object, so each line has
        // the same three fields.
        log.SendEvent("af_inters_displayed", std::nullopt);
        log.SendEvent("vantor_game_ad_show",
                      engine::AttributionValues{{"af_type", "interstitial"}, {"af_level", "3"}});
        auto recent = log.TakeRecent();
        ASSERT_EQ(recent.size(), 2u);
        EXPECT_EQ(recent[1].name, "vantor_game_ad_show");
        EXPECT_TRUE(log.TakeRecent().empty());
    }
    std::ifstream in(dir / "events.jsonl");
    std::string first, second, extra;
    std::getline(in, first);
    std::getline(in, second);
    // A third read has to fail: the newline after the second event ends that line and doesn't
    // start another.
    EXPECT_FALSE(std::getline(in, extra));
    EXPECT_EQ(first, R"({"sdk":"attribution","name":"af_inters_displayed","params":{}})");
    // The values keep the order given, af_type before af_level, which a sorted map would reverse.
    // The level stays the text "3" and does not become a number.
    EXPECT_EQ(
        second,
        R"({"sdk":"attribution","name":"vantor_game_ad_show","params":{"af_type":"interstitial","af_level":"3"}})");
    fs::remove_all(dir);
}

TEST(LocalAttributionLogTest, AnUnwritableFolderKeepsEventsInMemory) {
    LocalAttributionLog log("/nonexistent-dir/for/sure");
    // The same event is sent twice and counted twice: failed file writes lose nothing from memory,
    // and equal events are not merged.
    log.SendEvent("af_rewarded_displayed", std::nullopt);
    log.SendEvent("af_rewarded_displayed", std::nullopt);
    EXPECT_EQ(log.TakeRecent().size(), 2u);
}

}  // namespace
}  // namespace platform
