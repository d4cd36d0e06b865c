// The example scripts of examples/ run as a reader would run them (each with the options its
// first lines name), to the end and to what each shows.
#include <gtest/gtest.h>

#include "ScriptRun.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using apptest::Json;
using apptest::RunResult;

// Supplies the folder and Run to the test; the one fixture, and so the one folder, serves all the
// scripts in turn.
class Examples : public apptest::ScriptTest {};

const std::string kSource = MERGEBOARD_SOURCE_DIR;
// A fixed start time makes the dates in the dumps exact: six days on from it is the 2026-05-10
// that the daily gift case expects.
const std::string kNow = "--now \"2026-05-04 12:00:00\"";

std::string Example(const std::string& name) {
    return apptest::ReadAll(kSource + "/examples/" + name);
}
// The trailing space lets further options be appended directly; the quotes keep a source path with
// spaces in one piece.
std::string RemoteConfig(const std::string& name) {
    return "--remote-config \"" + kSource + "/examples/" + name + "\" ";
}

int CountUnits(const Json& dump, const std::string& type, int lv) {
    int n = 0;
    for (const Json& u : dump["allies"]) n += u["type"] == type && u["lv"] == lv;
    return n;
}

// The number of dumps is compared before check is called, so check may index up to dumps - 1
// without testing the size.
struct ExampleCase {
    std::string script, args;
    size_t dumps;
    std::function<void(const std::vector<Json>&)> check;
};

TEST_F(Examples, EachRunsToTheEndAndShowsItsFeature) {
    const std::vector<ExampleCase> cases = {
        {"merge_chain.txt", RemoteConfig("merge_chain.json") + kNow, 3,
         [](const std::vector<Json>& d) {
             EXPECT_EQ(d[0]["allies"].size(), 10u);
             // A failed ASSERT here leaves only the lambda, which is enough to protect the [0]
             // below; the loop then goes on to the next script.
             ASSERT_EQ(d[1]["allies"].size(), 1u);
             EXPECT_EQ(d[1]["allies"][0]["lv"], 10);
             EXPECT_EQ(d[2]["result"], "WIN");
         }},
        {"daily_gift.txt", kNow, 8,
         [](const std::vector<Json>& d) {
             // Dump 0 is the state before any gift, so day 0 compares dumps 1 and 0, and day 6
             // compares dumps 7 and 6, the last of the eight.
             for (int day = 0; day < 7; ++day) {
                 EXPECT_EQ(d[day + 1]["dailyGift"]["number"], day) << "day " << day;
                 EXPECT_GT(d[day + 1]["allies"].size(), d[day]["allies"].size()) << "day " << day;
             }
             EXPECT_EQ(d[7]["dailyGift"]["now"], "2026-05-10 12:00:00");
         }},
        {"lost_level.txt", kNow, 5,
         [](const std::vector<Json>& d) {
             EXPECT_EQ(d[1]["result"], "LOSE");
             EXPECT_EQ(d[2]["lv"], d[1]["lv"]) << "the lost level comes back";
             EXPECT_EQ(CountUnits(d[3], "DINOSAUR", 2), 3);
             EXPECT_EQ(d[4]["lv"], d[1]["lv"]);
             EXPECT_EQ(d[4]["result"], "WIN");
         }},
        {"remote_config.txt", RemoteConfig("remote_config.json") + kNow, 3,
         [](const std::vector<Json>& d) {
             EXPECT_TRUE(d[0]["loaded"].get<bool>());
             EXPECT_EQ(CountUnits(d[0], "CHARACTER", 2), 2) << "the document's own first level";
             EXPECT_EQ(d[1]["result"], "WIN");
             ASSERT_EQ(d[1]["enemies"].size(), 2u);
             EXPECT_EQ(d[1]["enemies"][0]["lv"], 3);
             // A lookup with a default gives null for a missing key, which fails the comparison;
             // plain [] on a const object requires the key to exist.
             EXPECT_EQ(d[2].value("rc_TimeDelayNoThank", Json()), 1.0);
         }},
        {"card_unlock.txt", kNow, 3,
         [](const std::vector<Json>& d) {
             EXPECT_EQ(d[0]["cards"]["DINOSAUR"], Json::parse("[0]"));
             EXPECT_EQ(d[1]["cards"]["DINOSAUR"], Json::parse("[0,1]"));
             EXPECT_EQ(d[2]["dialogs"], Json::parse(R"(["CardUI"])"));
         }},
    };
    for (const ExampleCase& c : cases) {
        SCOPED_TRACE(c.script);
        // Each script expects a new player, and levels or coins saved by the one before would
        // change its dumps.
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        RunResult r = Run(Example(c.script), c.args);
        // Unlike a failure inside check, this one ends the whole test, so the scripts after it do
        // not run.
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        ASSERT_EQ(r.dumps.size(), c.dumps);
        c.check(r.dumps);
    }
}

}  // namespace
