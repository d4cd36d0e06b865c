// End to end: the example first session on a fresh data folder, read back from its dumps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<int, std::string> Allies(const Json& dump) {
    std::map<int, std::string> out;
    for (const Json& u : dump["allies"])
        out[u["slot"].get<int>()] = u["type"].get<std::string>() + " " + u["lv"].dump();
    return out;
}

TEST(FirstSession, FromConsentToTheSecondDaysGift) {
    fs::path dir = fs::temp_directory_path() / ("mergeboard-first-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::path script = fs::path(__FILE__).parent_path() / "../../examples/first_session.txt";
    std::string cmd = std::string("\"") + MERGEBOARD_BIN +
                      "\" --headless --seed 3 --now \"2026-05-04 12:00:00\" --data-dir \"" +
                      (dir / "data").string() + "\" --script \"" + script.string() + "\" > \"" +
                      (dir / "out.txt").string() + "\" 2> \"" + (dir / "err.txt").string() + "\"";
    int status = std::system(cmd.c_str());
    std::vector<Json> d;
    std::istringstream out(ReadAll(dir / "out.txt"));
    for (std::string line; std::getline(out, line);) d.push_back(Json::parse(line, nullptr, false));
    std::string errors = ReadAll(dir / "err.txt");
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors;
    ASSERT_EQ(d.size(), 17u);

    // Consent asked first; the tutorial's first press stores step 1.
    EXPECT_EQ(d[0]["dialogs"], Json::parse(R"(["RequestDataUI"])"));
    EXPECT_EQ(d[0]["tutorial"]["step"], 0);
    EXPECT_EQ(d[1]["dialogs"], Json::array());
    EXPECT_EQ(d[1]["tutorial"]["step"], 1);

    // The preset wins the first level; the result pays the coins dropped times ten.
    EXPECT_EQ(d[2]["result"], "WIN");
    float earned = d[2]["coinEarn"].get<float>();
    EXPECT_GT(earned, 0);
    EXPECT_TRUE(d[3]["resultScreen"]["victory"]);
    EXPECT_EQ(d[3]["resultScreen"]["textCoinEarn"], std::to_string(static_cast<int>(earned * 10)));

    // Second level: prices caught up to a third of coins x 1.25; the first dinosaur lands on
    // slot 13 and the next costs a tenth more.
    const Json& second = d[4];
    EXPECT_EQ(second["savedLv"], 1);
    float coins = second["coin"].get<float>();
    EXPECT_FLOAT_EQ(coins, 500 + earned * 10);
    float price = std::floor(coins * 1.25f / 3);
    EXPECT_FLOAT_EQ(second["dinoPrice"].get<float>(), price);
    EXPECT_EQ(Allies(d[5]).at(13), "DINOSAUR 1");
    EXPECT_FLOAT_EQ(d[5]["coin"].get<float>(), coins - price);
    EXPECT_FLOAT_EQ(d[5]["dinoPrice"].get<float>(), std::floor(price * 1.1f));
    EXPECT_EQ(d[6]["allies"].size(), 5u);
    // The drag merges the two dinosaurs on 13 and 1.
    EXPECT_EQ(Allies(d[7]).count(13), 0u);
    EXPECT_EQ(Allies(d[7]).at(1), "DINOSAUR 2");

    // Third level: the rating dialog opens once and closes; the battle is lost and the level
    // replayed with the formation it started with.
    EXPECT_EQ(d[8]["savedLv"], 2);
    EXPECT_NE(d[8]["dialogs"].dump().find("rateUI"), std::string::npos);
    EXPECT_EQ(d[9]["dialogs"].dump().find("rateUI"), std::string::npos);
    EXPECT_EQ(d[10]["result"], "LOSE");
    EXPECT_EQ(d[11]["savedLv"], 2);
    EXPECT_EQ(Allies(d[11]), Allies(d[9]));

    // Two autoplayed levels reach the daily gift's level, where it is offered and claimed.
    EXPECT_EQ(d[12]["level"], 2);
    EXPECT_EQ(d[13]["level"], 3);
    const Json& gift = d[14];
    EXPECT_EQ(gift["savedLv"], 4);
    EXPECT_EQ(gift["dialogs"], Json::parse(R"(["DailyGift"])"));
    EXPECT_EQ(d[15]["dialogs"], Json::array());
    EXPECT_EQ(d[15]["dailyGift"]["number"], 0);
    EXPECT_EQ(d[15]["allies"].size(), gift["allies"].size() + 1);
    // A day later the next gift.
    EXPECT_EQ(d[16]["dailyGift"]["number"], 1);
    EXPECT_EQ(d[16]["dailyGift"]["now"], "2026-05-05 12:00:00");
    EXPECT_EQ(d[16]["allies"].size(), gift["allies"].size() + 2);

    // At no frame of the whole session did a button lie under a banner.
    EXPECT_EQ(d[16]["layoutFaults"], Json::array());
}

}  // namespace
