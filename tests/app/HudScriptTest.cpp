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

class HudScript : public apptest::ScriptTest {
protected:
    int exitCode = -1;
    std::vector<Json> dumps;
    std::string errors;

    // Every run starts from a fresh data folder.
    void Run(const std::string& script) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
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
    Run("fight\nuntil state=END 60\nwait 2\ndump\nwait 5\nclick UIResult.OnClickNoThank\nwait 1\n"
        "dump\nprefs\n");
    ASSERT_EQ(exitCode, 0) << errors;
    ASSERT_EQ(dumps.size(), 3u);
    const Json& shown = dumps[0]["resultScreen"];
    ASSERT_EQ(dumps[0]["result"], "WIN");
    EXPECT_EQ(shown["shown"], true);
    EXPECT_EQ(shown["victory"], true);
    EXPECT_EQ(shown["defeat"], false);
    EXPECT_EQ(shown["claim"], true);
    EXPECT_EQ(shown["textLvComplete"], "Level Completed Bonus x10");
    float earned = dumps[0]["coinEarn"].get<float>() * 10;
    const Json& after = dumps[1];
    EXPECT_EQ(after["resultScreen"]["shown"], false);
    EXPECT_EQ(after["savedLv"], 1);
    EXPECT_EQ(after["hud"]["lv"], "LEVEL 2");
    EXPECT_EQ(after["hud"]["uiPrepare"], true);
    EXPECT_FLOAT_EQ(after["coin"].get<float>(), 500 + earned);
}

}  // namespace
