// The settings, rating and consent dialogs from their real templates in the battle test scene:
// the stars and the review they lead to, the sound switch and its click, the flight from the
// settings icon, the rating prompt coming once, and the consent answer stored at the tween's end.
#include <gtest/gtest.h>

#include "../BattleFixture.h"
#include "content/ui/SmallDialogs.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ResourceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/data/GameDefine.h"
#include "game/ui/InAppReviewManager.h"
#include "game/ui/RateUI.h"
#include "game/ui/RequestDataUI.h"
#include "game/ui/SettingUI.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;

// A review service that counts the flows requested; each completes on the next frame.
struct CountingReview : engine::IInAppReview {
    int requests = 0;
    struct Client : engine::IReviewClient {
        // Not owned: the service has to outlive the clients it hands out.
        CountingReview* service;
        explicit Client(CountingReview* s) : service(s) {}
        std::shared_ptr<const engine::ReviewFlowRequest> RequestReviewFlow() override {
            ++service->requests;
            // The result is filled in and isDone set before the operation is returned, so a caller
            // that waits on it finds it finished at its first look.
            auto op = std::make_shared<engine::ReviewFlowRequest>();
            op->result = engine::ReviewInfo{"t"};
            op->isDone = true;
            return op;
        }
        // Launching is not counted, so `requests` stands for the flows asked for and not for both
        // steps.
        std::shared_ptr<const engine::ReviewFlowLaunch> LaunchReviewFlow(
            const engine::ReviewInfo&) override {
            auto op = std::make_shared<engine::ReviewFlowLaunch>();
            op->isDone = true;
            return op;
        }
    };
    // The failure argument is left alone and a client always comes back. All clients share the one
    // counter through `this`.
    std::unique_ptr<engine::IReviewClient> CreateClient(engine::ReviewFailure&) override {
        return std::make_unique<Client>(this);
    }
};

class DialogTest : public BattleFixture {
protected:
    // Both pointers are borrowed: the engine's platform owns the review service and the HUD object
    // owns the canvas.
    CountingReview* review = nullptr;
    engine::Canvas* canvas = nullptr;

    void SetUp() override {
        BattleFixture::SetUp();
        // The instances are static, so without this a pointer from an earlier test could pass for
        // a dialog opened in this one.
        RateUI::instance = nullptr;
        SettingUI::instance = nullptr;
        auto service = std::make_unique<CountingReview>();
        // The raw pointer is taken before the move, which leaves `service` empty.
        review = service.get();
        engine.platform().inAppReview = std::move(service);
        engine.platform().application.isAndroid = true;
        // Open finds its templates by name, so they are registered here. Begin is left to each
        // test, which can then set preferences or config first.
        content::RegisterSmallDialogs(engine.resources());
        // The HUD is a canvas; the settings icon sits near its top-left corner.
        ui->gameObject().AddComponent<engine::RectTransform>()->Stretch();
        canvas = ui->gameObject().AddComponent<engine::Canvas>();
        GameObject* icon = GameObject::Create("settingIcon", &ui->transform());
        auto* rect = icon->AddComponent<engine::RectTransform>();
        // The anchor {0, 1} is the top-left corner and y points up, so {60, -60} lies 60 to the
        // right of it and 60 below.
        rect->SetAnchorsAndPivot({0, 1});
        rect->anchoredPosition = {60, -60};
        ui->settingIcon = &icon->transform();
        GameObject::Create("review", nullptr)->AddComponent<InAppReviewManager>();
    }
    void TearDown() override {
        // The manager's instance is static as well and would otherwise still point to the object
        // made in SetUp.
        InAppReviewManager::instance = nullptr;
        BattleFixture::TearDown();
    }

    GameObject* Open(const std::string& name) {
        // The dialog becomes a child of the HUD, whose canvas it needs for its layout and buttons.
        GameObject* dialog = engine::Resources::Instantiate("Prefabs/" + name, &ui->transform());
        EXPECT_NE(dialog, nullptr) << name;
        return dialog;
    }
    // Presses the one pressable button bound to `handler`, as the driver does.
    void Click(const std::string& handler) {
        // This skips pointer input and hit testing, which Tap goes through. The handler includes
        // its argument, as in "RateUI.OnClickStar 3".
        for (engine::Button* b : engine.ui().FindButtons(handler))
            if (b->IsPressable()) return b->onClick.Invoke();
        ADD_FAILURE() << "no pressable button " << handler;
    }
    // A finger down and up on the centre of `node`.
    void Tap(GameObject* node) {
        // The centre of the node's rectangle is turned from canvas into screen coordinates, which
        // is what the pointer input takes.
        engine::Vector2 at = canvas->CanvasToScreen(
            node->GetComponent<engine::RectTransform>()->WorldRect().center());
        engine.input().SetPointer(true, at);
        // A frame has to run between down and up, or the input would only see the last state set
        // and no press.
        engine.Tick(kStep);
        engine.input().SetPointer(false, at);
        engine.Tick(kStep);
    }
    static int Lit(const RateUI& rate) {
        int n = 0;
        for (GameObject* star : rate.liStar) n += star->activeSelf();
        return n;
    }
    // `o` may already be destroyed, so it is only compared by address and is not read until a live
    // object matches. An object waiting for its destruction counts as gone.
    bool Alive(GameObject* o) const {
        for (const auto& p : engine.objects())
            if (p.get() == o) return !o->IsDestroyPending();
        return false;
    }
};

TEST_F(DialogTest, StarsLightTheirCountAndOnlyFiveStarsAskForAReview) {
    // Only the last press decides: {5, 4} ends with four lit and no review, {5, 1, 5} with five
    // and one review. An empty list submits without a star.
    struct Case {
        std::vector<int> presses;
        int lit;
        int reviews;
    };
    for (const Case& c : {Case{{3, 5}, 5, 1}, Case{{5, 4}, 4, 0}, Case{{1}, 1, 0},
                          Case{{5, 1, 5}, 5, 1}, Case{{}, 0, 0}}) {
        SCOPED_TRACE(::testing::PrintToString(c.presses));
        Begin();
        // The counter belongs to the service, which all rounds share, so each round starts it
        // again from zero.
        review->requests = 0;
        GameObject* dialog = Open("rateUI");
        Frames(20);  // open
        auto* rate = dialog->GetComponent<RateUI>();
        EXPECT_EQ(RateUI::instance, rate);
        ASSERT_EQ(rate->liStar.size(), 5u);
        for (int star : c.presses) Click("RateUI.OnClickStar " + std::to_string(star));
        EXPECT_EQ(Lit(*rate), c.lit);
        EXPECT_EQ(rate->selectedStars(), c.presses.empty() ? 0 : c.presses.back());
        Click("RateUI.Submit");
        // Three frames are enough for the review to be requested while the dialog is still
        // closing. It must be gone 15 frames later, 18 after the press.
        Frames(3);
        EXPECT_EQ(review->requests, c.reviews);
        EXPECT_TRUE(Alive(dialog)) << "closes over its tween";
        Frames(15);
        EXPECT_FALSE(Alive(dialog));
        Frames(1);
    }
}

TEST_F(DialogTest, StarsAreTappableAndTheLitOnesAreTheFirst) {
    Begin();
    GameObject* dialog = Open("rateUI");
    Frames(20);
    auto* rate = dialog->GetComponent<RateUI>();
    // liStar holds the objects that are switched on when lit, so the fourth is still inactive
    // here. The tap therefore aims at its parent, which carries the button.
    Tap(&rate->liStar[3]->transform().parent()->gameObject());  // the fourth star's button
    std::vector<bool> lit;
    for (GameObject* star : rate->liStar) lit.push_back(star->activeSelf());
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, true, false}));
}

TEST_F(DialogTest, SoundSwitchTogglesTheStoredFlagAndClicksOnlyWhenTurnedOn) {
    Begin();
    GameObject* dialog = Open("SettingUI");
    Frames(20);
    auto* setting = dialog->GetComponent<SettingUI>();
    EXPECT_EQ(SettingUI::instance, setting);
    struct Step {
        bool soundAfter;
        int clicksAfter;
    };
    // Clicks are counted from here, so sounds played while the dialog opened do not matter.
    int clicks0 = CountPlayed("btn");
    EXPECT_TRUE(setting->soundOnState->activeSelf());
    EXPECT_FALSE(setting->soundOffState->activeSelf());
    // The click follows the new state: turning the sound off is silent and turning it on clicks,
    // which gives the totals 0, 1, 1, 2.
    for (Step s : {Step{false, 0}, Step{true, 1}, Step{false, 1}, Step{true, 2}}) {
        SCOPED_TRACE(s.soundAfter);
        Click("SettingUI.OnClickSwitchSound");
        Frames(1);
        EXPECT_EQ(config->isTurnOnSound, s.soundAfter);
        // The -1 tells a flag that was never stored from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt(GameDefine::is_turn_on_sound, -1), s.soundAfter ? 1 : 0);
        EXPECT_EQ(setting->soundOnState->activeSelf(), s.soundAfter);
        EXPECT_EQ(setting->soundOffState->activeSelf(), !s.soundAfter);
        EXPECT_EQ(CountPlayed("btn") - clicks0, s.clicksAfter);
    }
}

TEST_F(DialogTest, SettingsOpenWithTheSwitchLookOfTheCurrentSound) {
    Begin();
    // The flag changes before the dialog is opened, so the look must come from the current setting
    // and not from the template.
    config->isTurnOnSound = false;
    auto* setting = Open("SettingUI")->GetComponent<SettingUI>();
    Frames(1);
    EXPECT_FALSE(setting->soundOnState->activeSelf());
    EXPECT_TRUE(setting->soundOffState->activeSelf());
}

TEST_F(DialogTest, SettingsFlyFromTheIconAndBackIntoItThenGo) {
    Begin();
    GameObject* dialog = Open("SettingUI");
    auto* rect = dialog->GetComponent<engine::RectTransform>();
    engine::Vector2 icon =
        ui->settingIcon->gameObject().GetComponent<engine::RectTransform>()->WorldPivot();
    // After one frame the dialog is still under half size and within 200 units of the icon.
    // Sixteen frames later it must rest at exactly full size in the middle, with no remainder left
    // by the tween.
    Frames(1);
    EXPECT_LT(dialog->transform().localScale.x, 0.5f);
    EXPECT_LT(glm::distance(rect->WorldPivot(), icon), 200.f) << "starts at the icon";
    Frames(16);
    EXPECT_EQ(dialog->transform().localScale, engine::Vector3(1));
    EXPECT_EQ(rect->anchoredPosition, engine::Vector2(0, 0));
    int clicks = CountPlayed("btn");
    Click("SettingUI.Close");
    EXPECT_EQ(CountPlayed("btn"), clicks + 1);
    // After 14 frames the dialog is back near the icon but still exists, and two more remove it.
    // `rect` belongs to the dialog, so it is read for the last time before those two.
    Frames(14);
    EXPECT_TRUE(Alive(dialog));
    EXPECT_LT(glm::distance(rect->WorldPivot(), icon), 200.f) << "ends at the icon";
    Frames(2);
    EXPECT_FALSE(Alive(dialog));
    EXPECT_EQ(SettingUI::instance, nullptr) << "no pointer left to the gone dialog";
}

TEST_F(DialogTest, RatingPromptOpensOnceAtItsLevelWhetherOrNotRated) {
    rc->LvShowRate = 2;
    // The level is stored before Begin, so the first level already starts below the prompt's level
    // of 2.
    PlayerPrefs::SetInt("lv", 1);
    Begin();
    EXPECT_EQ(RateUI::instance, nullptr) << "below its level";
    PlayerPrefs::SetInt("lv", 2);
    bm->ReloadLevel();
    Frames(1);
    ASSERT_NE(RateUI::instance, nullptr);
    // The flag is stored when the prompt appears, not when a rating is given, so closing it
    // unrated still uses up the one showing.
    EXPECT_EQ(PlayerPrefs::GetInt(GameDefine::is_show_rate), 1);
    Click("RateUI.Close");  // not rated
    Frames(20);
    EXPECT_EQ(RateUI::instance, nullptr) << "the closed prompt is gone, and its instance with it";
    // Both the same level again and a higher one are tried, since either reaches LvShowRate.
    for (int lv : {2, 3}) {
        PlayerPrefs::SetInt("lv", lv);
        bm->ReloadLevel();
        Frames(20);
        EXPECT_EQ(RateUI::instance, nullptr) << "no second prompt";
        // The buttons are searched too, because a null instance alone would not rule out a dialog
        // on screen.
        EXPECT_TRUE(engine.ui().FindButtons("RateUI.Submit").empty());
    }
}

TEST_F(DialogTest, ConsentAnswerIsStoredWhenTheClosingTweenEnds) {
    struct Case {
        const char* handler;
        int answer;
    };
    for (Case c : {Case{"RequestDataUI.OnClickYes", 1}, Case{"RequestDataUI.OnClickNo", 0},
                   Case{"RequestDataUI.Close 0", 0}}) {
        SCOPED_TRACE(c.handler);
        // An answer from the round before would spoil the checks that nothing is stored yet. The
        // config keeps its own copy of the flag, so that is reset separately.
        PlayerPrefs::DeleteAll();
        config->isCacheIrcConsent = false;
        Begin();
        GameObject* dialog = Open("RequestDataUI");
        Frames(1);
        // Being shown is recorded on opening, apart from the answer, which comes only with the
        // closing tween.
        EXPECT_EQ(PlayerPrefs::GetInt(GameDefine::is_show_request_data), 1);
        Frames(20);
        int clicks = CountPlayed("btn");
        Click(c.handler);
        // Ten frames into the closing tween nothing may be stored. After six more the answer, the
        // cached flag and the removal of the dialog must all have happened.
        Frames(10);
        EXPECT_FALSE(PlayerPrefs::HasKey(GameDefine::irc_consent)) << "not before the tween ends";
        EXPECT_FALSE(config->isCacheIrcConsent);
        Frames(6);
        // With -1 as the fallback, a stored 0 for No cannot be confused with no answer at all.
        EXPECT_EQ(PlayerPrefs::GetInt(GameDefine::irc_consent, -1), c.answer);
        EXPECT_EQ(PlayerPrefs::GetInt(GameDefine::is_cache_irc_consent), 1);
        EXPECT_TRUE(config->isCacheIrcConsent);
        EXPECT_FALSE(Alive(dialog));
        EXPECT_EQ(CountPlayed("btn"), clicks) << "no sound";
    }
}

TEST_F(DialogTest, ConsentDialogDestroyedBeforeItsTweenEndsStoresNothing) {
    Begin();
    GameObject* dialog = Open("RequestDataUI");
    Frames(20);
    Click("RequestDataUI.OnClickYes");
    // Five frames is well inside the tween, which the test above still finds running after ten.
    // The 20 frames after the destruction go past its normal end, so a callback that outlived the
    // dialog would have stored the answer by then.
    Frames(5);
    engine::Destroy(dialog);
    Frames(20);
    EXPECT_FALSE(PlayerPrefs::HasKey(GameDefine::irc_consent));
    EXPECT_FALSE(PlayerPrefs::HasKey(GameDefine::is_cache_irc_consent));
}

TEST_F(DialogTest, GameSceneAsksForConsentOnlyWhileItWasNeverShown) {
    Begin();
    for (int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        PlayerPrefs::SetInt(GameDefine::is_show_request_data, shown);
        GameObject* board = GameObject::Create("board_" + std::to_string(shown));
        // Awake is held back while the parts are added, so they wake together once the board is
        // complete.
        engine.BeginDeferAwake();
        content::AddSmallDialogs(*board);
        engine.EndDeferAwake();
        Frames(1);
        int dialogs = 0, managers = 0, timers = 0;
        for (const auto& o : engine.objects()) {
            // Only this board's children count: the review manager from SetUp and, in the second
            // round, the first board are still among the engine's objects.
            if (!o->transform().IsChildOf(&board->transform())) continue;
            dialogs += o->GetComponent<RequestDataUI>() != nullptr;
            managers += o->GetComponent<InAppReviewManager>() != nullptr;
            timers += o->name == "CountDownDontTouch";
        }
        EXPECT_EQ(dialogs, shown ? 0 : 1);
        EXPECT_EQ(managers, 1);
        EXPECT_EQ(timers, 1);
        // In the first round the dialog itself has turned the 0 into 1, and in the second the
        // value is the one set above.
        EXPECT_EQ(PlayerPrefs::GetInt(GameDefine::is_show_request_data), 1);
    }
}

}  // namespace
}  // namespace game::test
