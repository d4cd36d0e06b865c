// The HUD's price rules: a ten percent rise per purchase and the catch-up to the player's coins
// at a new level, shown in the short number format and stored.
#include "game/ui/UIController.h"

#include <gtest/gtest.h>

#include "../BattleFixture.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game::test {
namespace {

using engine::PlayerPrefs;
using UIControllerTest = BattleFixture;

// Each rise is rounded down and the next one builds on the rounded price: 160 gives 176, then
// 193.6 becomes 193, then 212.3 becomes 212.
TEST_F(UIControllerTest, EachPurchaseRaisesThatFamilysPriceByATenth) {
    Begin();
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        ui->IncreaseCardPrice(false);
        seen.push_back(ui->charPrice);
    }
    EXPECT_EQ(seen, (std::vector<float>{176, 193, 212, 233, 256}));
    EXPECT_EQ(PlayerPrefs::GetFloat("charPrice"), 256.f);
    // The default equals the starting price, so this holds whether the other family's price was
    // never stored or stored unchanged.
    EXPECT_EQ(PlayerPrefs::GetFloat("dinoPrice", 160.f), 160.f);
    EXPECT_EQ(ui->textCharPrice->text, "256");
    // Only the stored price is changed, so the result of 13200 shows that the rise starts from the
    // stored value and not from the field.
    PlayerPrefs::SetFloat("dinoPrice", 12000);
    ui->IncreaseCardPrice(true);
    EXPECT_EQ(ui->dinoPrice, 13200.f);
    EXPECT_EQ(ui->textDinoPrice->text, "13K");
}

TEST_F(UIControllerTest, CatchUpLiftsBothPricesKeepingTheirRatio) {
    Begin();
    struct Case {
        float coins, d, c;
        float dino, warrior;
    };
    // The dearer family rises to coins / 2.4 and the other keeps its ratio, rounded down: 3000
    // gives 1250, and 1250 * 160 / 176 gives 1136. With 600 coins the target is 250, which is
    // already reached, and with 100 it lies below the prices, so nothing drops.
    for (Case k : {Case{3000, 176, 160, 1250, 1136}, Case{2400, 200, 200, 1000, 1000},
                   Case{3000, 160, 176, 1136, 1250}, Case{600, 250, 160, 250, 160},
                   Case{100, 160, 160, 160, 160}}) {
        SCOPED_TRACE(k.coins);
        PlayerPrefs::SetFloat("coin", k.coins);
        PlayerPrefs::SetFloat("dinoPrice", k.d);
        PlayerPrefs::SetFloat("charPrice", k.c);
        ui->UpdateCardPrice();
        EXPECT_EQ(ui->dinoPrice, k.dino);
        EXPECT_EQ(ui->charPrice, k.warrior);
        EXPECT_EQ(PlayerPrefs::GetFloat("dinoPrice"), k.dino);
        EXPECT_EQ(PlayerPrefs::GetFloat("charPrice"), k.warrior);
    }
    EXPECT_EQ(ui->textDinoPrice->text, "160");
}

}  // namespace
}  // namespace game::test
