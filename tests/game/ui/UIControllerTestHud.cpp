// The HUD in the game scene: which buy buttons show, buying for coins and for an ad through the
// buttons, the progress strip and the daily-gift countdown.
#include <cmath>
#include <limits>

#include "UIControllerTestScene.h"
#include "engine/anim/Animation.h"
#include "engine/math/Mathf.h"
#include "engine/text/DateTime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/RemoteConfig.h"
#include "game/data/Util.h"
#include "game/ui/ProgressItem.h"
#include "game/units/BattleObj.h"

namespace game::test {
namespace {

using UIControllerHud = HudScene;
using engine::PlayerPrefs;

// Level 0 offers no dinosaur and level 1 no warrior, and a family on offer shows its coin button
// when the balance covers the price, otherwise its ad button. A balance that is not finite shows
// both ad buttons, whatever the level.
TEST_F(UIControllerHud, OneBuyButtonPerFamilyByBalanceAndLevel) {
    Begin(2, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int lv;
        float coins;
        bool dinoCoin, dinoAds, charCoin, charAds;
    };
    for (Case k :
         {Case{2, 300, true, false, false, true},  // equal to the dinosaur price
          Case{2, 299, false, true, false, true}, Case{2, 301, true, false, true, false},
          Case{0, 1000, false, false, true, false}, Case{1, 1000, true, false, false, false},
          Case{1, 0, false, true, false, false}, Case{0, nan, false, true, false, true},
          Case{1, inf, false, true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "lv " << k.lv << " coins " << k.coins);
        PlayerPrefs::SetInt("lv", k.lv);
        PlayerPrefs::SetFloat("coin", k.coins);
        // Prices one coin apart let a single balance separate the families: 300 pays for the
        // dinosaur but not for the warrior at 301.
        ui->dinoPrice = 300;
        ui->charPrice = 301;
        ui->UpdateBtnSpawnState();
        EXPECT_EQ(ui->btnSpawnDinoCoin->activeSelf(), k.dinoCoin);
        EXPECT_EQ(ui->btnSpawnDinoAds->activeSelf(), k.dinoAds);
        EXPECT_EQ(ui->btnSpawnCharCoin->activeSelf(), k.charCoin);
        EXPECT_EQ(ui->btnSpawnCharAds->activeSelf(), k.charAds);
    }
}

TEST_F(UIControllerHud, BuyingForCoinsSpendsThePriceRaisesItAndStopsOnAFullBoard) {
    Begin(2, 5000);
    // Both prices are kept from before the purchase: the first is what has to be paid, the second
    // must not move when the other family is bought.
    float price = ui->charPrice, dino = ui->dinoPrice;
    int units = Units();
    ASSERT_TRUE(Click("UIController.OnClickSpawnCharacterCoin"));
    EXPECT_EQ(Units(), units + 1);
    EXPECT_EQ(Coins(), 5000 - price);
    EXPECT_EQ(ui->charPrice, engine::Mathf::Floor(price * 1.1f));
    EXPECT_EQ(ui->dinoPrice, dino);
    EXPECT_EQ(ui->textCoin->text, Util::ConvertNumber(5000 - price));

    // Fills the board: each pass takes a free slot, until -1 says that none is left.
    for (int slot; (slot = bm->GetRandomPosIndex()) != -1;) bm->SpawnRandomCharacter(slot, 1);
    PlayerPrefs::SetFloat("coin", 5000);
    ui->UpdateBtnSpawnState();
    float before = ui->dinoPrice;
    // The button can still be pressed on a full board, so the refusal has to come from the
    // handler, before coins or price are touched.
    ASSERT_TRUE(Click("UIController.OnClickSpawnDinoCoin"));
    EXPECT_EQ(Coins(), 5000);
    EXPECT_EQ(ui->dinoPrice, before);
    EXPECT_EQ(PlayerPrefs::GetFloat("dinoPrice"), before);
}

TEST_F(UIControllerHud, OnTheSecondLevelADinosaurForCoinsTakesSlotThirteen) {
    // Levels count from zero, so 1 is the second level. Slot 13 must be empty beforehand, or
    // finding a dinosaur there would prove nothing.
    Begin(1, 5000);
    ASSERT_EQ(bm->liAllyPosObj[13], nullptr);
    ui->OnClickSpawnDinoCoin();
    ASSERT_NE(bm->liAllyPosObj[13], nullptr);
    EXPECT_EQ(bm->liAllyPosObj[13]->detail.charType, CharacterType::DINOSAUR);
}

TEST_F(UIControllerHud, AUnitForAnAdComesOnlyWithTheRewardAndCostsNothing) {
    Begin(2, 0);
    float price = ui->dinoPrice;
    int units = Units();
    // First half: a video is available, the unit waits for the reward, and neither the coins nor
    // the price change.
    net->rewardedAvailable = true;
    ASSERT_TRUE(Click("UIController.OnClickSpawnDinoAds"));
    Tick(3);
    EXPECT_EQ(Units(), units) << "nothing before the video is watched";
    WatchRewarded();
    EXPECT_EQ(Units(), units + 1);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(ui->dinoPrice, price);

    // Second half: with no video to show, the press gives no unit and plays the notice instead.
    net->rewardedAvailable = false;
    ASSERT_TRUE(Click("UIController.OnClickSpawnCharacterAds"));
    Tick(3);
    EXPECT_EQ(Units(), units + 1);
    EXPECT_TRUE(ui->animAdsNotAvailable->IsPlaying()) << "the notice restarts";
}

TEST_F(UIControllerHud, ProgressStripFillsTheBlockUpToTheLevelAndStopsAtTheTableEnd) {
    Begin(2, 0);
    const auto& levels = RemoteConfig::instance->configLvDesign->liLvData;
    int count = static_cast<int>(levels.size());
    // Makes sure that levels 12 and count - 2 lie inside the table, while count + 3 is past its
    // end.
    ASSERT_GT(count, 12);
    ASSERT_EQ(ui->liProgressItem.size(), 10u);
    for (int lv : {0, 3, 12, count - 2, count + 3}) {
        SCOPED_TRACE(lv);
        PlayerPrefs::SetInt("lv", lv);
        ui->UpdateProgressItem();
        // First level of the block of ten. For level 12 it is 10, so items 0 to 2 are filled and
        // the rest are not. The icons depend on the level data alone and also show on items still
        // ahead.
        int base = lv - lv % 10;
        for (int i = 0; i < 10; ++i) {
            ProgressItem* item = ui->liProgressItem[i];
            int j = base + i;
            // Past the end of the table there is no data, so 0 stands for an item with neither
            // icon.
            int info = j < count ? levels[j].lvInfo : 0;
            EXPECT_EQ(item->image->enabled(), i <= lv % 10 && j < count) << i;
            EXPECT_EQ(item->battleIcon->activeSelf(), info == 1) << i;
            EXPECT_EQ(item->bossIcon->activeSelf(), info == 2) << i;
        }
    }
}

TEST_F(UIControllerHud, CountdownReadsTheTimeLeftToMidnightUnlessAGiftIsReady) {
    Begin(2, 0);
    PlayerPrefs::SetString("daily_gift_date", "2024-03-10 09:00:00");
    PlayerPrefs::SetInt("daily_gift_number", 0);
    struct Case {
        engine::DateTime now;
        const char* text;
    };
    // The count runs to 23:59:59, not to 00:00:00: from 14:05:30 that leaves 09:54:29, and the
    // last second of the day reads zero. One day after the claim the gift is ready.
    for (Case k :
         {Case{{2024, 3, 10, 14, 5, 30}, "09 : 54 : 29"},
          Case{{2024, 3, 10, 23, 59, 59}, "00 : 00 : 00"}, Case{{2024, 3, 11, 0, 0, 1}, "READY"}}) {
        engine::DeviceClock::SetNow(k.now);
        ui->UpdateDailyGiftState();
        // Set again so that the tick reads the case's own time, whatever passed during the update.
        engine::DeviceClock::SetNow(k.now);
        Tick();
        EXPECT_EQ(ui->countDownDailyGift->text, k.text);
        EXPECT_EQ(ui->tagDailyGift->activeSelf(), std::string(k.text) == "READY");
    }
    // The override is global and would otherwise fix the time for later tests.
    engine::DeviceClock::ClearOverride();
}

TEST_F(UIControllerHud, MidnightTurnsTheCountdownToReadyWhenTheNextGiftIsDue) {
    Begin(2, 0);
    struct Case {
        int number;  // the last day claimed, today at 09:00
        const char* afterMidnight;
    };
    // Number 0 has a next gift due, so the new day shows READY. Number 6 has none, so a fresh
    // countdown starts with the tag hidden.
    for (Case k : {Case{0, "READY"}, Case{6, "23 : 59 : 59"}}) {  // 6: all seven taken
        SCOPED_TRACE(k.number);
        PlayerPrefs::SetString("daily_gift_date", "2024-03-10 09:00:00");
        PlayerPrefs::SetInt("daily_gift_number", k.number);
        // A tenth of a second before midnight; the advance of 0.2 below carries the clock just
        // into the next day.
        engine::DeviceClock::SetNow(engine::DateTime(2024, 3, 10, 23, 59, 59).AddSeconds(0.9));
        ui->UpdateDailyGiftState();
        Tick();
        EXPECT_EQ(ui->countDownDailyGift->text, "00 : 00 : 00");
        EXPECT_FALSE(ui->tagDailyGift->activeSelf());
        engine::DeviceClock::Advance(0.2);  // no other refresh: the HUD sees the day turn
        Tick();
        EXPECT_EQ(ui->countDownDailyGift->text, k.afterMidnight);
        EXPECT_EQ(ui->tagDailyGift->activeSelf(), k.number == 0);
    }
    engine::DeviceClock::ClearOverride();
}

}  // namespace
}  // namespace game::test
