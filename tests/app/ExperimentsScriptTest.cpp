// Experiments seen from the driver: the dump shows the install's assignments while an
// experiment is served, a variant's values reach the game, and the assignment holds across
// starts when the weights change.
#include <fstream>

#include "tests/app/ScriptRun.h"

namespace {

class ExperimentsScriptTest : public apptest::ScriptTest {
protected:
    apptest::RunResult RunWith(const std::string& document) {
        std::ofstream(dir / "remote.json") << document;
        return Run("until scene=GamePlay 30\nwait 1\ndump\n",
                   "--now \"2027-01-12 09:00:00\" --remote-config \"" +
                       (dir / "remote.json").string() + "\"");
    }
};

TEST_F(ExperimentsScriptTest, DumpShowsTheStickyAssignment) {
    auto first = RunWith(R"({"Experiments":[{"id":"coins","audience":"new","start":"2027-01-10",
        "variants":[{"name":"rich","weight":1,"values":{"LvDesign":"{\"liLvData\":[{\"liEOData\":[{\"type\":\"DINOSAUR\",\"lv\":3,\"posIndex\":4}]}]}"}},
                    {"name":"poor","weight":0,"values":{"StartCoin":100}}]},
        {"id":"later","audience":"new","start":"2027-02-01","variants":[{"name":"a","weight":1}]}]})");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(first.dumps.size(), 1u);
    EXPECT_EQ(first.dumps[0]["experiments"], (apptest::Json{{"coins", "rich"}, {"later", ""}}));
    const apptest::Json& enemies = first.dumps[0]["enemies"];
    ASSERT_EQ(enemies.size(), 1u) << "the variant's level design is played";
    EXPECT_EQ(enemies[0]["slot"], 4);
    EXPECT_EQ(enemies[0]["lv"], 3);

    // The key as a text holding the array, as a service that serves text sends it.
    auto second = RunWith(
        R"({"Experiments":"[{\"id\":\"coins\",\"variants\":[{\"name\":\"rich\",\"weight\":0},)"
        R"({\"name\":\"poor\",\"weight\":1}]}]"})");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.dumps[0]["experiments"], (apptest::Json{{"coins", "rich"}}));

    auto third = RunWith("{}");
    ASSERT_EQ(third.exitCode, 0) << third.errors;
    EXPECT_FALSE(third.dumps[0].contains("experiments"));
}

}  // namespace
