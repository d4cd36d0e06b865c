// The dial's sectors: windows from 22.5 degrees below a centre to 22 above, the half-degree gap
// that keeps the previous bonus, and the first matching sector in list order.
#include "game/ui/XBonus.h"

#include "UIControllerTestScene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/data/Util.h"
#include "game/ui/UIResult.h"

namespace game::test {
namespace {

using XBonusTest = HudScene;

TEST_F(XBonusTest, TheArrowPaysTheFirstSectorWhoseWindowHoldsIt) {
    Begin(2, 0);
    UIResult* screen = ui->uiResult;
    bm->result = GAME_RESULT::WIN;
    bm->coinEarn = 10;  // 100 after the win factor
    ui->ShowUIResult();
    screen->liXBonus = {{-45, 2}, {-90, 3}, {-100, 5}, {-360, 7}};
    struct Case {
        float z;  // as set on the arrow, degrees
        float bonus;
    };
    for (Case k : {Case{-100, 300} /* first wins */, Case{-23, 200} /* 22 above -45 */,
                   Case{-22.75f, 200} /* gap: the previous holds */, Case{-67.5f, 200},
                   Case{-68.2f, 300}, Case{-122.4f, 500}, Case{-123, 500} /* past every window */,
                   Case{-340, 700}, Case{0, 700} /* 0 is no sector's */}) {
        SCOPED_TRACE(k.z);
        screen->arrowHook->SetLocalEulerAngles({0, 0, k.z});
        screen->UpdateCoinClaim();
        EXPECT_FLOAT_EQ(screen->CoinBonus(), k.bonus);
        EXPECT_EQ(screen->textCoinClaim->text, Util::ConvertNumber(k.bonus));
    }
}

TEST_F(XBonusTest, TheArrowTurnsClockwiseAtAFixedRateUntilAClaim) {
    Begin(2, 0);
    UIResult* screen = ui->uiResult;
    ui->ShowUIResult();
    screen->arrowHook->SetLocalEulerAngles({0, 0, 0});
    Tick(24);  // 0.4 s
    EXPECT_NEAR(screen->arrowHook->localEulerAngles().z, 300, 0.05);
}

}  // namespace
}  // namespace game::test
