// End to end: the daily gift claimed through the built game's buttons on a device clock set by
// --now and moved on by `clock`, and the unlocked cards in the dump.
#include <gtest/gtest.h>

#include "ScriptRun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using apptest::RunResult;

class DailyGiftScript : public apptest::ScriptTest {};

// Both type and level must match; each comparison adds 0 or 1 to the count.
int CountUnits(const Json& dump, const std::string& type, int lv) {
    int n = 0;
    for (const Json& u : dump["allies"]) n += u["type"] == type && u["lv"] == lv;
    return n;
}

TEST_F(DailyGiftScript, OneGiftPerDayAcrossMidnight) {
    // The four dumps are taken before any claim, after the first claim, with the dialog reopened
    // on the same day, and after a claim past midnight. The clock starts a minute before midnight,
    // so 120 seconds take it to 00:01:00 on the 11th.
    RunResult r =
        Run("wait 1\ndump\n"
            "click UIController.ShowDailyGiftUI\nwait 0.5\nclick DailyGift.OnClickClaim\nwait 2\n"
            "dump\n"
            "click UIController.ShowDailyGiftUI\nwait 0.5\ndump\nclick DailyGift.OnClickClose\n"
            "wait 0.5\nclock +120\n"
            "click UIController.ShowDailyGiftUI\nwait 0.5\nclick DailyGift.OnClickClaim\nwait 2\n"
            "dump\n",
            "--now \"2024-03-10 23:59:00\"");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 4u);
    const Json& first = r.dumps[0];
    EXPECT_EQ(first["cards"], Json::parse(R"({"DINOSAUR":[0],"CHARACTER":[0]})"));
    // activeDay is the index of the gift that can be claimed; it drops to -1 once the day's gift
    // is taken.
    EXPECT_EQ(first["dailyGift"]["activeDay"], 0);
    EXPECT_EQ(first["dailyGift"]["now"], "2024-03-10 23:59:00");

    const Json& claimed = r.dumps[1];
    // Compared with the first dump because the board has units from the start. The total checked
    // next shows that the gift is the only unit added.
    EXPECT_EQ(CountUnits(claimed, "DINOSAUR", 1), CountUnits(first, "DINOSAUR", 1) + 1);
    EXPECT_EQ(claimed["allies"].size(), first["allies"].size() + 1);
    EXPECT_EQ(claimed["dailyGift"]["number"], 0);
    // The script waited 1.5 seconds before this claim, yet the time is still the one given by
    // --now: waiting does not move the device clock, so whole strings can be compared.
    EXPECT_EQ(claimed["dailyGift"]["date"], "2024-03-10 23:59:00");
    EXPECT_EQ(claimed["dailyGift"]["activeDay"], -1);

    // Reopened the same day: nothing to claim, and the unit count stays.
    EXPECT_EQ(r.dumps[2]["allies"].size(), claimed["allies"].size());

    const Json& nextDay = r.dumps[3];
    // The second gift is a different unit, a level-2 CHARACTER, so the count shows that the claim
    // moved on and did not repeat the first gift.
    EXPECT_EQ(CountUnits(nextDay, "CHARACTER", 2), CountUnits(first, "CHARACTER", 2) + 1);
    EXPECT_EQ(nextDay["dailyGift"]["number"], 1);
    EXPECT_EQ(nextDay["dailyGift"]["date"], "2024-03-11 00:01:00");
}

TEST_F(DailyGiftScript, ClaimIsOfferedOnlyWhileAGiftIsDue) {
    // Claimed today already: the dialog opens without its claim button.
    RunResult r =
        Run("wait 1\nclick UIController.ShowDailyGiftUI\nwait 0.5\nclick DailyGift.OnClickClaim\n"
            "wait 2\nclick UIController.ShowDailyGiftUI\nwait 0.5\nclick DailyGift.OnClickClaim\n",
            "--now \"2024-03-10 08:00:00\"");
    // The second click on the claim button has nothing to press, which ends the script with code 2
    // and an error naming that button.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.errors.find("DailyGift.OnClickClaim"), std::string::npos) << r.errors;
}

TEST_F(DailyGiftScript, BadClockInputIsRefused) {
    struct Case {
        std::string script, args;
    };
    // February has no 30th even in a leap year such as 2024, so the first case is well formed but
    // not a real date. The clock cases lack the plus sign or the number.
    for (const Case& c :
         {Case{"dump\n", "--now \"2024-02-30 10:00:00\""}, Case{"dump\n", "--now tomorrow"},
          Case{"clock 60\n", ""}, Case{"clock +soon\n", ""}}) {
        // Names the failing case in the test output, since all four share the checks below.
        SCOPED_TRACE(c.script + c.args);
        RunResult r = Run(c.script, c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.dumps.empty());
        EXPECT_FALSE(r.errors.empty());
    }
}

}  // namespace
