// End to end: the HUD and the result screen driven through `click` and read back from dumps.
#include <gtest/gtest.h>

#include "ScriptRun.h"

#include <sys/wait.h>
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

// Plays the game through its buttons and checks what the HUD and the result screen show in the
// dumps. Run hides the base class's method of that name and copies its result into the fixture's
// fields, so a test can play several scripts and the fields describe the latest. A click on a
// hidden button stops the script with exit code 2, which the tests use as proof that the button is
// hidden.
class HudScript : public apptest::ScriptTest {
protected:
    int exitCode = -1;
    std::vector<Json> dumps;
    std::string errors;

    // Every run starts from a fresh data folder.
    void Run(const std::string& script) {
        // dir stays the same for the whole test, so without this a second script would carry on
        // from the first one's saved level and coins.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        // The class name is needed: a plain Run here would call this method again without end.
        apptest::RunResult r = ScriptTest::Run(script);
        exitCode = r.exitCode;
        dumps = std::move(r.dumps);
        errors = std::move(r.errors);
    }
};

TEST_F(HudScript, AHiddenButtonCannotBeClickedAndTheHudIsDumped) {
    Run("wait 1\ndump\nclick UIController.OnClickSpawnDinoCoin\ndump\n");
    EXPECT_EQ(exitCode, 2);
    EXPECT_NE(errors.find("line 3: click: the button bound to UIController.OnClickSpawnDinoCoin"),
              std::string::npos)
        << errors;
    ASSERT_EQ(dumps.size(), 1u) << "the script stops at the failing click";
    const Json& hud = dumps[0]["hud"];
    EXPECT_EQ(hud["lv"], "LEVEL 1");
    EXPECT_EQ(hud["textCoin"], "500");
    EXPECT_EQ(hud["textDinoPrice"], hud["textCharPrice"]);
    EXPECT_EQ(hud["btnSpawnDinoCoin"], false) << "the first level sells no dinosaurs";
    EXPECT_EQ(hud["uiPrepare"], true);
    ASSERT_EQ(hud["progress"].size(), 10u);
    EXPECT_EQ(hud["progress"][0]["filled"], true);
    EXPECT_EQ(hud["progress"][1]["filled"], false);
    EXPECT_EQ(dumps[0]["resultScreen"]["shown"], false);
}

TEST_F(HudScript, TheResultScreenPaysAndNoThanksMovesToTheNextLevel) {
    Run("fight\nuntil state=END 60\nwait 2\ndump\nclick UIResult.OnClickNoThank\n");
    EXPECT_EQ(exitCode, 2) << "no thanks is hidden for five seconds";
    // The same fight, but the click now comes 2 + 5 = 7 seconds after the end instead of 2, when
    // the button is shown.
    Run("fight\nuntil state=END 60\nwait 2\ndump\nwait 5\nclick UIResult.OnClickNoThank\nwait 1\n"
        "dump\nprefs\n");
    ASSERT_EQ(exitCode, 0) << errors;
    // Two dumps, and the object printed by prefs.
    ASSERT_EQ(dumps.size(), 3u);
    const Json& shown = dumps[0]["resultScreen"];
    ASSERT_EQ(dumps[0]["result"], "WIN");
    EXPECT_EQ(shown["shown"], true);
    EXPECT_EQ(shown["victory"], true);
    EXPECT_EQ(shown["defeat"], false);
    EXPECT_EQ(shown["claim"], true);
    EXPECT_EQ(shown["textLvComplete"], "Level Completed Bonus x10");
    // The coins dropped are paid ten times over: 12 dropped would pay 120 and bring the balance
    // from 500 to 620.
    float earned = dumps[0]["coinEarn"].get<float>() * 10;
    const Json& after = dumps[1];
    EXPECT_EQ(after["resultScreen"]["shown"], false);
    EXPECT_EQ(after["savedLv"], 1);
    EXPECT_EQ(after["hud"]["lv"], "LEVEL 2");
    EXPECT_EQ(after["hud"]["uiPrepare"], true);
    EXPECT_FLOAT_EQ(after["coin"].get<float>(), 500 + earned);
}

// A claim's coins fly to the counter, which counts up to the new balance rather than jumping.
TEST_F(HudScript, TheCoinCounterCountsUpToAClaimedReward) {
    // The folder is cleared by hand because the fixture's Run takes no extra options and this test
    // needs --ads.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    // The ad loads at once and lasts 0.5 seconds, so it can be closed after 0.8. The first dump,
    // 1.05 seconds after the close, falls within the count and the second, 1.5 seconds later,
    // after it.
    apptest::RunResult r = ScriptTest::Run(
        "until state=PREPARE 10\nclick RequestDataUI.OnClickYes\nfight\nuntil state=END 60\n"
        "wait 2.5\nclick UIResult.OnClickClaim\nwait 0.8\nclick AdOverlay.OnClickClose\n"
        "wait 1.05\ndump\nwait 1.5\ndump\n",
        "--ads fill=1,load=0,length=0.5");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    float balance = r.dumps[1]["coin"].get<float>();
    std::string counting = r.dumps[0]["hud"]["textCoin"];
    EXPECT_EQ(r.dumps[0]["coin"].get<float>(), balance) << "paid before the count";
    // Only plain digits can be compared below: std::stof stops at a letter, so 1K would read as 1.
    ASSERT_EQ(counting.find_first_not_of("0123456789"), std::string::npos)
        << counting << ": a short count, below a thousand times the reward";
    EXPECT_LT(std::stof(counting), balance) << "still counting";
    EXPECT_GT(std::stof(counting), 0);
    // Then the balance in the HUD's short form: thousands as K.
    ASSERT_GE(balance, 1000);
    std::string done = r.dumps[1]["hud"]["textCoin"];
    // Integer division gives the whole thousands: a balance of 12340 must show a text that begins
    // with 12 and ends in K. Anything between the two is left open.
    EXPECT_EQ(done.rfind(std::to_string(static_cast<int>(balance) / 1000), 0), 0u) << done;
    EXPECT_EQ(done.back(), 'K') << done;
}

}  // namespace
