// The daily gift: the day arithmetic on the stored claim and the device clock, the HUD marker
// it feeds, the tiles' looks, the gifts placed on the board, and one claim per showing.
#include <gtest/gtest.h>

#include <algorithm>

#include "CardTestFixture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/text/DateTime.h"
#include "game/data/GameDefine.h"
#include "game/ui/DailyGift.h"
#include "game/ui/DailyGiftItem.h"

namespace game::test {
namespace {

using engine::DateTime;
using engine::DeviceClock;

// Tests the daily gift on a device clock that each test sets, together with the stored number and
// date of the last claim. Stored() and At() fix that state; the day arithmetic, the HUD marker,
// the tiles and the claim all follow from it. The stored number counts from zero, with -1 for no
// claim yet, so the next gift is that number plus one. Claims are checked on three sides: units on
// the board, the stored record, and the look of the dialog.
class DailyGiftTest : public DialogFixture {
protected:
    engine::GameObject* marker = nullptr;

    void SetUp() override {
        // The scene's first frame already asks the HUD for the gift's state: on a test clock,
        // never the machine's.
        At("2024-03-10 12:00:00");
        DialogFixture::SetUp();
        // The HUD exists only after the base setup, so the marker is created and attached here.
        marker = engine::GameObject::Create("tagDailyGift", &ui->transform());
        ui->tagDailyGift = marker;
    }
    void TearDown() override {
        // The override is static and would otherwise carry over into later tests in the same
        // process.
        DeviceClock::ClearOverride();
        DialogFixture::TearDown();
    }
    // Returns void because ASSERT_TRUE needs it. On text that cannot be parsed the clock keeps its
    // earlier time.
    static void At(const char* now) {
        DateTime t;
        ASSERT_TRUE(DateTime::TryParse(now, t)) << now;
        DeviceClock::SetNow(t);
    }
    static void Stored(int number, const std::string& date) {
        GlobalConfig::SetDailyGiftNumber(number);
        GlobalConfig::SetDailyGiftDate(date);
    }
    DailyGift* Open() {
        ui->ShowDailyGiftUI();
        // One frame lets the new dialog set itself up before its tiles are read.
        Frames(1);
        return Find<DailyGift>();
    }
    // The look of each tile: D not yet, T today, C claimed earlier, J just claimed, ? other.
    static std::string Looks(const DailyGift& gift) {
        std::string out;
        for (DailyGiftItem* t : gift.liItem) {
            auto on = [](engine::GameObject* o) { return o->activeSelf(); };
            // One digit per object, in the order of the list below. Earlier and just-claimed tiles
            // share their backgrounds and tick and differ only in the text: 101110 shows the day,
            // 101101 shows "today". Any other mix becomes '?', so a half-updated tile is noticed.
            std::string parts;
            for (engine::GameObject* o :
                 {t->bgDisable, t->bgActive, t->bgClaimed, t->tick, t->textDay, t->textToday})
                parts += on(o) ? '1' : '0';
            out += parts == "100010"   ? 'D'
                   : parts == "010001" ? 'T'
                   : parts == "101110" ? 'C'
                   : parts == "101101" ? 'J'
                                       : '?';
        }
        return out;
    }
    void ClearBoard() {
        bm->ResetData();
        bm->liObjAlly.clear();
        // The slots are emptied but the vector keeps its length, so the board still has all its
        // places.
        std::fill(bm->liAllyPosObj.begin(), bm->liAllyPosObj.end(), nullptr);
        Frames(1);
    }
    // Units on the ally side as family letter and level, by slot.
    std::vector<std::string> Allies() {
        std::vector<std::string> out;
        for (BattleObj* u : bm->liAllyPosObj)
            if (u)
                out.push_back((u->detail.charType == CharacterType::DINOSAUR ? "D" : "W") +
                              std::to_string(u->detail.lv));
        // Sorted as text, so the expected lists do not depend on which slot a unit landed in;
        // "D10" comes before "D7".
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Whole days are counted from midnight of the claim's date to now: a claim at 23:59 is one day old
// at 00:01, and 28 February to 1 March 2024 is two. With at least one day passed the active day is
// the stored number plus one, otherwise -1. A week away still moves only from 2 to 3, so missed
// days are not skipped. An empty or unreadable date counts as one day.
TEST_F(DailyGiftTest, DaysCountFromTheMidnightBeforeTheLastClaim) {
    struct Case {
        int number;
        const char* stored;
        const char* now;
        int totalDay, activeDay;
        bool marker;
    };
    const Case cases[] = {
        {-1, "", "2024-03-10 12:00:00", 1, 0, true},                      // first start
        {0, "2024-03-10 23:59:00", "2024-03-10 23:59:30", 0, -1, false},  // same day
        {0, "2024-03-10 23:59:00", "2024-03-11 00:01:00", 1, 1, true},    // past midnight
        {2, "2024-03-10 12:00:00", "2024-03-17 09:00:00", 7, 3, true},    // a week later
        {2, "2024-03-10 12:00:00", "2024-03-09 12:00:00", 0, -1, false},  // clock set back
        {2, "2024-03-10 12:00:00", "2024-03-10 11:00:00", 0, -1, false},  // earlier today
        {3, "not a date", "2024-03-10 12:00:00", 1, 4, true},             // unreadable
        {0, "2024-03-10", "2024-03-10 23:59:30", 0, -1, false},           // a date alone
        {0, "2024-03-10T23:59:00", "2024-03-11 00:01:00", 1, 1, true},    // the ISO form
        {5, "2024-02-28 08:00:00", "2024-03-01 00:00:00", 2, 6, true},    // leap day
        {6, "2024-03-10 12:00:00", "2024-03-11 12:00:00", 1, 7, false},   // all seven taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.now);
        Stored(c.number, c.stored);
        At(c.now);
        EXPECT_EQ(DailyGift::GetTotalDay(), c.totalDay);
        EXPECT_EQ(DailyGift::GetActiveDay(), c.activeDay);
        // The marker changes only through this call. It shows for active days 0 to 6, so it stays
        // hidden both for -1 and for 7, when all gifts are taken.
        ui->UpdateDailyGiftState();
        EXPECT_EQ(marker->activeSelf(), c.marker);
    }
}

TEST_F(DailyGiftTest, TilesShowClaimedDaysTodayAndTheDaysToCome) {
    struct Case {
        int number;
        const char* stored;
        const char* looks;
        bool buttons;
    };
    // With 2 stored, tiles 0 to 2 are claimed and tile 3 is next. It shows as today only if the
    // claim was on an earlier date; otherwise it looks like the days to come, and both claim
    // buttons are hidden.
    const Case cases[] = {
        {-1, "", "TDDDDDD", true},
        {2, "2024-03-01 10:00:00", "CCCTDDD", true},
        {2, "2024-03-10 08:00:00", "CCCDDDD", false},  // already claimed today
        {6, "2024-03-01 10:00:00", "CCCCCCC", false},
    };
    At("2024-03-10 12:00:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looks);
        Stored(c.number, c.stored);
        DailyGift* gift = Open();
        ASSERT_TRUE(gift);
        EXPECT_EQ(Looks(*gift), c.looks);
        EXPECT_EQ(gift->btnClaim->activeSelf(), c.buttons);
        EXPECT_EQ(gift->btnClaimX2->activeSelf(), c.buttons);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(GameDefine::is_show_daily_gift, 0), 1);
        // Each case needs a dialog built from its own stored values, so this one is removed first.
        engine::Destroy(&gift->gameObject());
        Frames(1);
    }
}

TEST_F(DailyGiftTest, ClaimPlacesTheDaysUnitRecordsTheClaimAndClosesItself) {
    // The claim is only two minutes old, but midnight lies between, so day index 1 is due.
    Stored(0, "2024-03-09 23:59:00");
    At("2024-03-10 00:01:00");
    ui->UpdateDailyGiftState();
    ASSERT_TRUE(marker->activeSelf());
    DailyGift* gift = Open();
    ASSERT_TRUE(Click("DailyGift.OnClickClaim"));
    // Day index 1 gives one level 2 warrior.
    EXPECT_EQ(Allies(), (std::vector<std::string>{"W2"}));
    EXPECT_EQ(GlobalConfig::GetDailyGiftNumber(), 1);
    EXPECT_EQ(GlobalConfig::GetDailyGiftDate(), "2024-03-10 00:01:00");
    EXPECT_FALSE(marker->activeSelf());
    // The first tile was claimed earlier, the second just now; the dialog redraws itself without
    // being reopened.
    EXPECT_EQ(Looks(*gift), "CJDDDDD");
    EXPECT_FALSE(gift->btnClaim->activeSelf() || gift->btnClaimX2->activeSelf());

    // A second claim in the same showing, and a late reward of claim twice, give nothing.
    gift->OnClickClaim();
    net->rewardedAvailable = true;
    // Called directly, because the claim buttons are hidden by now and Click would find none to
    // press.
    gift->OnClickClaimX2();
    WatchAd();
    EXPECT_EQ(Allies(), (std::vector<std::string>{"W2"}));
    EXPECT_EQ(GlobalConfig::GetDailyGiftNumber(), 1);

    // Nothing is pressed here: the dialog must stay for a while after the claim and then close
    // itself.
    Seconds(0.9f);
    EXPECT_EQ(Count<DailyGift>(), 1);
    Seconds(0.5f);
    EXPECT_EQ(Count<DailyGift>(), 0);
}

// The stored number 0 leads to a W2, and 5 leads to a D7 and a W7, each given twice. With three
// free slots the dinosaurs are placed first, so the second W7 is left out.
TEST_F(DailyGiftTest, ClaimTwiceGivesEveryUnitOfTheDayTwiceAsFarAsSlotsRemain) {
    struct Case {
        int number;  // the last day claimed
        int freeSlots;
        std::vector<std::string> units;
        bool watched;
    };
    const Case cases[] = {
        {0, 15, {"W2", "W2"}, true},
        {5, 15, {"D7", "D7", "W7", "W7"}, true},
        {5, 3, {"D7", "D7", "W7"}, true},
        {0, 15, {}, false},
    };
    At("2024-03-10 12:00:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units.size());
        ClearBoard();
        // Fills all but the wanted number of the 15 slots with level 10 dinosaurs, a level no gift
        // in the table has, so they can be filtered out of the result below.
        for (int slot = 0; slot < 15 - c.freeSlots; ++slot) PlaceDino(slot, ObjType::ALLY, 10);
        Stored(c.number, "2024-03-09 12:00:00");
        DailyGift* gift = Open();
        ASSERT_TRUE(gift);
        // Without an available video the press must place nothing and leave the stored number as
        // it was.
        net->rewardedAvailable = c.watched;
        ASSERT_TRUE(Click("DailyGift.OnClickClaimX2"));
        if (c.watched) WatchAd();
        Frames(2);
        std::vector<std::string> given;
        for (const std::string& u : Allies())
            if (u != "D10") given.push_back(u);
        EXPECT_EQ(given, c.units);
        // The claim counts as one day, however many units were given or left out.
        EXPECT_EQ(GlobalConfig::GetDailyGiftNumber(), c.watched ? c.number + 1 : c.number);
        EXPECT_EQ(gift->btnClaim->activeSelf(), !c.watched) << "buttons stay until the reward";
        engine::Destroy(&gift->gameObject());
        Frames(1);
    }
}

TEST_F(DailyGiftTest, DaySevenOnANearlyFullBoardGivesTheDinosaurOnlyAndStillCounts) {
    // Leaves one slot free for a day that gives two units.
    for (int slot = 0; slot < 14; ++slot) PlaceDino(slot, ObjType::ALLY, 10);
    Stored(5, "2024-03-09 12:00:00");
    At("2024-03-10 12:00:00");
    Open();
    ASSERT_TRUE(Click("DailyGift.OnClickClaim"));
    std::vector<std::string> units = Allies();
    EXPECT_EQ(std::count(units.begin(), units.end(), "D7"), 1);
    // The dinosaur takes the last slot and the warrior is dropped, yet the day is recorded as
    // claimed.
    EXPECT_EQ(units.size(), 15u);
    EXPECT_EQ(GlobalConfig::GetDailyGiftNumber(), 6);
    // The claim was made today, so nothing is due until the date changes.
    EXPECT_EQ(DailyGift::GetActiveDay(), -1);
    At("2024-03-11 12:00:00");
    // The tiles use indexes 0 to 6, so 7 lies past the last gift and the marker must stay hidden.
    EXPECT_EQ(DailyGift::GetActiveDay(), 7) << "no eighth gift";
    ui->UpdateDailyGiftState();
    EXPECT_FALSE(marker->activeSelf());
}

}  // namespace
}  // namespace game::test
