// The observed economy per level from an install's battles: what a level's result screens paid
// is read from the balance the next battle started with, so a level counts only when its first
// try, every later try and the battle after it are all there; events of an older game (no
// coins) leave the economy out and keep the battles.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/ToolsRun.h"
#include "tools/LiveEconomy.h"
#include "tools/LiveEvents.h"

namespace {

using tools::LiveEvent;

// Checks how a player's coins and prices are worked out from battle events, in three stages.
// Hand-made battles go straight to InstallEconomy, raw event lines go through EventReader, and a
// real game run is compared with the simulator through the report's economy.csv. The rule under
// test is that a battle pays the next battle's starting coins minus its own ending coins, and a
// level's earnings are the sum over its tries. Battle and Old build the events for the first
// stage, with the warrior's price set to the dinosaur's plus 10.
LiveEvent Battle(int level, int tryNumber, bool won, float start, float end, float price = 100) {
    LiveEvent e;
    e.kind = tools::EventKind::BattleEnd;
    e.level = level;
    e.tryNumber = tryNumber;
    e.won = won;
    e.hasEconomy = true;
    e.coinsStart = start;
    e.coinsEnd = end;
    e.dinoPrice = price;
    e.charPrice = price + 10;
    return e;
}

// Only the flag marks the event as having no economy; prices of 100 and 110 are still filled in,
// so code that ignored the flag would show up as known prices.
LiveEvent Old(int level, int tryNumber, bool won) {
    LiveEvent e = Battle(level, tryNumber, won, 0, 0);
    e.hasEconomy = false;
    return e;
}

// The price is compared only when `prices` is set, and the last two numbers only when `whole` is
// set; the zeros in other rows are fillers.
struct Want {
    int level;
    bool prices;
    double dinoPrice;
    bool whole;
    double earned, coinsAfter;
};

// In the first case level 0 earns 1500 - 300 = 1200. Level 1 earns 200 after its loss and 4100
// after its win, 4300 in all, and its price is the first try's 400, not the second's 440. Level 2
// has a known price but no later battle, so it is not whole. Without a first try the price is
// unknown too.
TEST(LiveEconomy, ALevelIsWholeOnlyWithEveryTryAndTheBattleAfter) {
    struct Case {
        const char* what;
        std::vector<LiveEvent> battles;
        std::vector<Want> want;
    } cases[] = {
        {"won at once; lost, then won; the last level has no battle after it",
         {Battle(0, 1, true, 500, 300, 200), Battle(1, 1, false, 1500, 1000, 400),
          Battle(1, 2, true, 1200, 900, 440), Battle(2, 1, false, 5000, 4000, 900)},
         {{0, true, 200, true, 1200, 1500},
          {1, true, 400, true, (1200 - 1000) + (5000 - 900), 5000},
          {2, true, 900, false, 0, 0}}},
        {"a try missing between two",
         {Battle(0, 1, false, 500, 300), Battle(0, 3, true, 700, 600),
          Battle(1, 1, true, 900, 800)},
         {{0, true, 100, false, 0, 0}, {1, true, 100, false, 0, 0}}},
        {"the first try not in the data",
         {Battle(3, 2, true, 500, 300), Battle(4, 1, true, 900, 800)},
         {{3, false, 0, false, 0, 0}, {4, true, 100, false, 0, 0}}},
        {"a win replayed (the game quit on its result screen): both screens paid",
         {Battle(0, 1, true, 500, 300), Battle(0, 2, true, 800, 800),
          Battle(1, 1, true, 1000, 900)},
         {{0, true, 100, true, (800 - 300) + (1000 - 800), 1000}, {1, true, 100, false, 0, 0}}},
        {"an older game's battles among them",
         {Old(0, 1, true), Battle(1, 1, true, 900, 800), Old(2, 1, true)},
         {{0, false, 0, false, 0, 0}, {1, true, 100, false, 0, 0}, {2, false, 0, false, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const LiveEvent*> battles;
        // The pointers refer to the case's own vector, which does not change while they are in
        // use.
        for (const LiveEvent& e : c.battles) battles.push_back(&e);
        auto got = tools::InstallEconomy(battles);
        // The size is checked as well as each wanted level, so a level that should not be there
        // also fails the case.
        ASSERT_EQ(got.size(), c.want.size());
        for (const Want& w : c.want) {
            SCOPED_TRACE("level " + std::to_string(w.level));
            const tools::InstallLevelEconomy& e = got.at(w.level);
            EXPECT_EQ(e.prices, w.prices);
            EXPECT_EQ(e.whole, w.whole);
            if (w.prices) {
                EXPECT_EQ(e.dinoPrice, w.dinoPrice);
                EXPECT_EQ(e.charPrice, w.dinoPrice + 10);
            }
            if (w.whole) {
                EXPECT_EQ(e.earned, w.earned);
                EXPECT_EQ(e.coinsAfter, w.coinsAfter);
            }
        }
    }
}

// The four values count only together. One that is missing, negative, written as text or, like
// 1e300, too large for a float drops the economy from the event, while the battle itself is kept.
TEST(LiveEconomy, TheEventsEconomyIsReadOrLeftOut) {
    struct Case {
        const char* params;
        bool economy;
    } cases[] = {
        {R"("coins_start":500.0,"coins_end":12,"dino_price":208.5,"char_price":2e16)", true},
        {R"("coins_start":500.0,"coins_end":12,"dino_price":208.5)", false},  // one missing
        {R"("coins_start":-1,"coins_end":12,"dino_price":208,"char_price":208)", false},
        {R"("coins_start":"500","coins_end":12,"dino_price":208,"char_price":208)", false},
        {R"("coins_start":1e300,"coins_end":12,"dino_price":208,"char_price":208)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        tools::EventReader reader;
        std::string error;
        // The text opens both the event and its params object, so each case supplies only the
        // remaining members and "}}" closes the two.
        std::string line = std::string(R"({"install_id":"a","seq":1,"session_id":"s","ts_ms":1,)") +
                           R"("name":"battle_end","params":{"level":0,"result":"WIN","try":1,)" +
                           c.params + "}}";
        ASSERT_TRUE(reader.AddLine(line, error)) << error << ": the battle counts either way";
        tools::EventSet set = reader.Finish();
        // Stops the test before the first element is read if the line did not become exactly one
        // event.
        ASSERT_EQ(set.events.size(), 1u);
        EXPECT_EQ(set.events[0].hasEconomy, c.economy);
        if (c.economy) {
            EXPECT_EQ(set.events[0].dinoPrice, 208.5f);
            // A float cannot hold 2e16 exactly, so the expected value is a float literal rounded
            // in the same way.
            EXPECT_EQ(set.events[0].charPrice, 2e16f);
        }
    }
}

// One install played by the real game, and the simulator playing the same player and seed:
// the economy the report reads from the install's events is the simulator's, level by level.
TEST(LiveEconomy, TheObservedEconomyIsTheSimulatorsForTheSameGame) {
    namespace fs = std::filesystem;
    // The folder is cleared first, so files left by an earlier process with the same id cannot mix
    // with this run's.
    fs::path dir = fs::temp_directory_path() / ("mb-live-economy-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "play.txt") << "autoplay 8 sensible\n";
    // Seed 3, the player "sensible" and eight levels (0-7 in the report) must agree between the
    // game's run and the report's options, or the two sides would be playing different games.
    std::string game = std::string("\"") + MERGEBOARD_BIN + "\" --headless --data-dir \"" +
                       (dir / "data").string() + "\" --seed 3 --script \"" +
                       (dir / "play.txt").string() + "\" > \"" + (dir / "game.txt").string() +
                       "\" 2>&1";
    ASSERT_EQ(std::system(game.c_str()), 0) << toolstest::ReadAll(dir / "game.txt");
    std::string out;
    // The events and output paths are relative to the test's folder, which RunTools is given; the
    // design is named by its full path.
    ASSERT_EQ(toolstest::RunTools(dir,
                                  "report data/events.jsonl --out report --design \"" +
                                      std::string(MERGEBOARD_SOURCE_DIR) +
                                      "/resources/Configs/LvDesign.json\" --players sensible "
                                      "--seeds 3,3 --levels 0-7",
                                  out),
              0)
        << out;
    EXPECT_NE(out.find(" events of 1 install ("), std::string::npos) << out;
    std::istringstream csv(toolstest::ReadAll(dir / "report" / "economy.csv"));
    std::string line;
    // Drops the header line, whose cells are not numbers.
    std::getline(csv, line);
    int whole = 0, levels = 0, unplayed = 0;
    while (std::getline(csv, line)) {
        SCOPED_TRACE(line);
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        // Guards the indexing below, which reaches cell 13.
        ASSERT_EQ(f.size(), 14u);
        if (f[3] == "0") {  // the level the install stands at: reached, never played
            ++unplayed;
            continue;
        }
        ++levels;
        // Cells are compared as text, so the observed and simulated values must match in every
        // printed digit, with no tolerance.
        EXPECT_EQ(f[4], f[11]) << "dinosaur price";
        EXPECT_EQ(f[5], f[12]) << "warrior price";
        if (f[6] == "0") continue;  // the last level: no battle after it
        ++whole;
        EXPECT_EQ(f[7], f[10]) << "coins earned";
        EXPECT_EQ(f[8], f[13]) << "coins after the level";
    }
    // Eight levels, retries included, reach level 6 or more; all but the last are whole.
    EXPECT_GE(levels, 6);
    // Each played level but the last is followed by another battle, so exactly one played level
    // may fall short of whole.
    EXPECT_EQ(whole, levels - 1);
    EXPECT_LE(unplayed, 1);
    // Reached only if no ASSERT ended the test early; after such a failure the folder stays for a
    // look at its files.
    fs::remove_all(dir);
}

}  // namespace
