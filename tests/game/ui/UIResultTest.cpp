// The result screen in the game scene: the payout at once, the claimed bonus of the sector under
// the arrow, no thanks, and one way out per showing.
#include "game/ui/UIResult.h"

#include "UIControllerTestScene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/data/RemoteConfig.h"

namespace game::test {
namespace {

using engine::PlayerPrefs;

class UIResultTest : public HudScene {
protected:
    UIResult* screen = nullptr;

    // Ends a battle with `dropped` coins and opens the result screen as the battle manager does.
    void ShowResult(GAME_RESULT result, float dropped) {
        screen = ui->uiResult;
        bm->state = G_STATE::END;
        bm->result = result;
        bm->coinEarn = dropped;
        ui->ShowUIResult();
        Tick();
    }
    // Puts the arrow on a sector's centre; it turns on by 2.5 degrees a frame from there.
    void PointAt(int degree) {
        screen->arrowHook->SetLocalEulerAngles({0, 0, static_cast<float>(degree)});
        screen->UpdateCoinClaim();
    }
};

TEST_F(UIResultTest, LossPaysTheFactorAtOnceAndAClaimAddsTheSectorBonusThenReplays) {
    Begin(2, 1000);
    ShowResult(GAME_RESULT::LOSE, 40);
    EXPECT_EQ(screen->textCoinEarn->text, "120");
    EXPECT_EQ(Coins(), 1120);
    EXPECT_TRUE(screen->defeatTitle->activeSelf());
    EXPECT_FALSE(screen->victoryTitle->activeSelf());
    EXPECT_FALSE(screen->textLvComplete->gameObject().activeSelf());

    screen->liXBonus = {{-100, 2}};
    PointAt(-100);
    net->rewardedAvailable = true;
    ASSERT_TRUE(Click("UIResult.OnClickClaim"));
    WatchRewarded();
    EXPECT_EQ(screen->textCoinEarn->text, "360");
    EXPECT_FALSE(screen->btnClaim->activeSelf());
    EXPECT_EQ(Coins(), 1120) << "the bonus lands after a second";
    Tick(65);
    EXPECT_EQ(Coins(), 1360);
    EXPECT_EQ(PlayerPrefs::GetInt("lv"), 2);
    EXPECT_EQ(bm->state, G_STATE::PREPARE);
    Tick(20);
    EXPECT_FALSE(screen->gameObject().activeSelf());
}

TEST_F(UIResultTest, WinShowsTheBonusLineAndNoThanksPopsInLaterAndMovesOn) {
    Begin(2, 1000);
    ShowResult(GAME_RESULT::WIN, 50);
    EXPECT_EQ(screen->textCoinEarn->text, "500");
    EXPECT_EQ(screen->textLvComplete->text, "Level Completed Bonus x10");
    EXPECT_TRUE(screen->textLvComplete->gameObject().activeSelf());
    EXPECT_FALSE(Click("UIResult.OnClickNoThank")) << "hidden until the delay ends";
    Tick(5 * 60 + 15);
    ASSERT_TRUE(Click("UIResult.OnClickNoThank"));
    EXPECT_EQ(Coins(), 1500);
    EXPECT_EQ(PlayerPrefs::GetInt("lv"), 3);
}

TEST_F(UIResultTest, AShowingLeavesOnceWhateverArrivesAfterwards) {
    Begin(2, 1000);
    RemoteConfig::instance->TimeDelayNoThank = 0;
    ShowResult(GAME_RESULT::WIN, 50);
    Tick(15);
    net->rewardedAvailable = true;
    ASSERT_TRUE(Click("UIResult.OnClickClaim"));
    ASSERT_TRUE(Click("UIResult.OnClickNoThank"));
    screen->OnClickNoThank();  // a second press during the scale-out
    WatchRewarded();           // and the claim's reward arrives after no thanks
    Tick(90);
    EXPECT_EQ(PlayerPrefs::GetInt("lv"), 3);
    EXPECT_EQ(Coins(), 1500);
    EXPECT_FALSE(screen->gameObject().activeSelf());

    // The next showing works again, with its own claim.
    ShowResult(GAME_RESULT::LOSE, 10);
    screen->liXBonus = {{-200, 3}};
    PointAt(-200);
    ASSERT_TRUE(Click("UIResult.OnClickClaim"));
    WatchRewarded();
    screen->OnClickClaim();
    WatchRewarded();
    Tick(90);
    EXPECT_EQ(Coins(), 1500 + 30 + 90);
    EXPECT_EQ(PlayerPrefs::GetInt("lv"), 3);
}

}  // namespace
}  // namespace game::test
