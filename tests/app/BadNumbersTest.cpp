// Numbers the game cannot play with, stored or remote, through the real binary: NaN and
// infinite coins and prices, NaN and infinite cached and fetched tuning values, and saved level
// indices at the ends of the int range. Each leaves a game that plays levels, names the bad key
// in an error, and never stores a coin balance that is not a number.
#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <limits>

#include "tests/app/ScriptRun.h"

namespace apptest {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Stored {
    const char* key;
    std::variant<int32_t, float> value;
};

struct BadNumbers {
    const char* name;
    std::vector<Stored> stored;
    const char* remote;    // the remote document, or null for none
    const char* errorKey;  // named in an error, or null when nothing is an error
    int savedLvAfter;      // the saved level after the levels played, less the levels won, or -1:
                           // not checked
};

// A store as the game writes it, made before the binary starts.
void WriteStore(const fs::path& path, const std::vector<Stored>& rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                           "value); PRAGMA user_version=1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const Stored& row : rows) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES (?1, ?2, ?3)", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, row.key, -1, SQLITE_TRANSIENT);
        if (const float* f = std::get_if<float>(&row.value)) {
            sqlite3_bind_text(s, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_int64(s, 3, std::bit_cast<uint32_t>(*f));
        } else {
            sqlite3_bind_text(s, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(s, 3, std::get<int32_t>(row.value));
        }
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

const BadNumbers kCases[] = {
    {"stored NaN coins", {{"is_first_opened", 1}, {"coin", kNaN}}, nullptr, "stored coin", -1},
    {"stored infinite coins and prices",
     {{"is_first_opened", 1}, {"coin", kInf}, {"dinoPrice", kNaN}, {"charPrice", -kInf}},
     nullptr,
     "stored coin",
     -1},
    {"cached NaN and infinite tuning",
     {{"rc_winBonusCoin", kNaN}, {"rc_TimeDelayNoThank", kInf}, {"rc_YSelected", kNaN}},
     nullptr,
     "cached value of winBonusCoin",
     -1},
    {"remote NaN and infinite tuning",
     {},
     R"({"winBonusCoin":"inf","loseBonusCoin":"-inf","atkPrice":"0","TimeDelayNoThank":"nan",)"
     R"("YSelected":"inf","ZSelected":"nan","CoinSpawnRatio":"1e300"})",
     "remote value of winBonusCoin",
     -1},
    {"stored zero and negative prices",
     {{"is_first_opened", 1}, {"dinoPrice", 0.f}, {"charPrice", -1.f}},
     nullptr,
     "stored dinoPrice is 0, outside 1",
     -1},
    {"largest saved level", {{"lv", INT_MAX}}, nullptr, "stored lv is 2147483647", 999'999'999},
    {"smallest saved level", {{"lv", INT_MIN}}, nullptr, "stored lv is -2147483648", 0},
};

class BadNumbersTest : public ScriptTest, public testing::WithParamInterface<BadNumbers> {};

TEST_P(BadNumbersTest, LeaveAPlayableGame) {
    const BadNumbers& c = GetParam();
    WriteStore(dir / "data" / "prefs.db", c.stored);
    std::string extra;
    if (c.remote) {
        std::ofstream(dir / "remote.json") << c.remote;
        extra = "--remote-config \"" + (dir / "remote.json").string() + "\"";
    }
    RunResult r = Run("autoplay 3\ndump\nprefs\n", extra);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 5u) << r.errors;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.dumps[i].contains("result")) << r.dumps[i].dump();
    const Json& dump = r.dumps[3];
    const Json& prefs = r.dumps[4];
    EXPECT_EQ(dump["scene"], "GamePlay");
    ASSERT_TRUE(prefs["coin"].is_number()) << prefs.dump();
    EXPECT_GE(prefs["coin"].get<double>(), 0);
    for (const char* price : {"dinoPrice", "charPrice"}) {
        EXPECT_TRUE(prefs[price].is_number()) << price << " " << prefs.dump();
        if (prefs[price].is_number()) {
            EXPECT_GE(prefs[price].get<double>(), 1) << price;
        }
    }
    if (c.errorKey) {
        EXPECT_NE(r.errors.find(c.errorKey), std::string::npos) << r.errors;
    }
    if (c.savedLvAfter >= 0) {
        int wins = 0;
        for (int i = 0; i < 3; ++i) wins += r.dumps[i]["result"] == "WIN";
        EXPECT_EQ(dump["savedLv"], c.savedLvAfter + wins);
    }
    // The level in play is a level of the design, whatever was saved.
    EXPECT_GE(dump["lv"].get<int>(), 0);
    // A refused remote value is never cached (a bad cached one stays as it was: the cache is
    // written only by a successful fetch).
    if (!c.remote) return;
    for (auto& [key, value] : prefs.items()) {
        if (key.rfind("rc_", 0) == 0) {
            EXPECT_FALSE(value.is_null()) << key;
        }
    }
    EXPECT_EQ(prefs["rc_winBonusCoin"], 10.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadNumbersTest, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
}  // namespace apptest
