// Every screen at every screen shape: the screenshot session (examples/screenshots.txt, without
// its pictures) walked at phone, tablet, square and landscape sizes, and each dump's layout
// checked: buttons on screen and clear of the banners at every frame, every screen's panel on
// screen between the banners with a reachable close button clear of its title, the HUD's
// elements clear of each other and of the board. And the first press of a level: with the
// banner just expanded, a tap at Fight's centre starts the battle.
#include "tests/app/ScriptRun.h"

#include <map>
#include <regex>

namespace apptest {
namespace {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool Meets(const Box& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool Inside(float width, float height) const {
        constexpr float kSlack = 0.5f;  // rounding of scaled edges
        return x >= -kSlack && y >= -kSlack && x + w <= width + kSlack && y + h <= height + kSlack;
    }
};

Box BoxOf(const Json& j) {
    return {j["x"].get<float>(), j["y"].get<float>(), j["w"].get<float>(), j["h"].get<float>()};
}

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]";
}

// The handler that closes each screen without an answer.
const std::map<std::string, std::string> kClose = {
    {"RequestDataUI", "RequestDataUI.Close 0"},
    {"CardUI", "CardUI.OnClickClose"},
    {"DailyGift", "DailyGift.OnClickClose"},
    {"SettingUI", "SettingUI.Close"},
    {"NewCardUI", "NewCardUI.OnClickClose"},
    {"uiResult", "UIResult.OnClickClaim"},
    {"rateUI", "RateUI.Close"},
};

// Everything the layout promises, in one dump of a screen of that size.
void CheckLayout(const Json& d, float width, float height) {
    SCOPED_TRACE("dump at " + d["time"].dump() + " s");
    std::vector<Box> banners;
    for (const Json& b : d["banners"]) banners.push_back(BoxOf(b));
    std::map<std::string, Box> buttons;
    for (const Json& b : d["buttons"]) {
        std::string handler = b["handler"];
        Box box = BoxOf(b);
        if (handler.rfind("CollapsibleBanner.", 0) == 0) continue;  // the banner's own toggle
        buttons[handler] = box;
        EXPECT_TRUE(box.Inside(width, height)) << handler << " " << box;
        for (const Box& banner : banners)
            EXPECT_FALSE(box.Meets(banner)) << handler << " " << box << " under " << banner;
    }

    for (const Json& s : d["layout"]["screens"]) {
        std::string name = s["name"];
        SCOPED_TRACE(name);
        ASSERT_FALSE(s["panel"].is_null());
        Box panel = BoxOf(s["panel"]);
        EXPECT_TRUE(panel.Inside(width, height)) << panel;
        for (const Box& banner : banners) EXPECT_FALSE(panel.Meets(banner)) << panel;
        auto close = kClose.find(name);
        ASSERT_NE(close, kClose.end());
        ASSERT_TRUE(buttons.count(close->second)) << "no reachable " << close->second;
        if (!s["title"].is_null()) {
            EXPECT_FALSE(buttons[close->second].Meets(BoxOf(s["title"])))
                << close->second << " " << buttons[close->second] << " over the title "
                << BoxOf(s["title"]);
        }
    }

    // The HUD as the player plans a level: nothing open over it.
    if (d["state"] != "PREPARE" || !d["layout"]["screens"].empty()) return;
    std::vector<std::pair<std::string, Box>> hud;
    for (auto& [name, rect] : d["layout"]["hud"].items()) hud.emplace_back(name, BoxOf(rect));
    ASSERT_GE(hud.size(), 8u);
    for (size_t i = 0; i < hud.size(); ++i) {
        EXPECT_TRUE(hud[i].second.Inside(width, height)) << hud[i].first;
        for (size_t j = i + 1; j < hud.size(); ++j)
            EXPECT_FALSE(hud[i].second.Meets(hud[j].second))
                << hud[i].first << " " << hud[i].second << " meets " << hud[j].first << " "
                << hud[j].second;
        for (const Json& row : d["board"])
            EXPECT_FALSE(hud[i].second.Meets(BoxOf(row)))
                << hud[i].first << " " << hud[i].second << " over the board row " << BoxOf(row);
    }
}

std::string SessionWithoutPictures() {
    std::string script = ReadAll(fs::path(MERGEBOARD_SOURCE_DIR) / "examples" / "screenshots.txt");
    return std::regex_replace(script, std::regex("(^|\n)shot [^\n]*"), "$1");
}

class ScreenShapes : public ScriptTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenShapes, EveryScreenFitsAndNoButtonIsEverUnderABanner) {
    std::string size = GetParam();
    float width = std::stof(size.substr(0, size.find('x')));
    float height = std::stof(size.substr(size.find('x') + 1));
    RunResult r = Run(SessionWithoutPictures(), "--screen " + size);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 9u) << r.errors;

    std::vector<std::string> seen;
    for (const Json& d : r.dumps) {
        CheckLayout(d, width, height);
        for (const Json& s : d["layout"]["screens"]) seen.push_back(s["name"]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"RequestDataUI", "uiResult", "CardUI", "DailyGift",
                                              "SettingUI", "NewCardUI"}));
    EXPECT_EQ(r.dumps.back()["layoutFaults"], Json::array());

    // Carrying a unit over an equal one: the drop merges on that slot, the unit there glows and
    // the marker floats over it; let go, the hints go.
    const Json& carried = r.dumps[7]["drop"];
    EXPECT_EQ(carried["slot"], 1);
    EXPECT_TRUE(carried["merge"]);
    EXPECT_TRUE(carried["glow"]);
    ASSERT_FALSE(carried["marker"].is_null());
    Box front = BoxOf(r.dumps[7]["board"][3]);  // the ally front row, where slot 1 lies
    float x = carried["marker"]["x"], y = carried["marker"]["y"];
    EXPECT_LT(y, front.y + front.h / 2) << "the marker floats above its slot";
    EXPECT_GT(x, front.x + front.w * 0.2f);
    EXPECT_LT(x, front.x + front.w * 0.4f);
    EXPECT_EQ(r.dumps[8]["drop"]["slot"], -1);
    EXPECT_FALSE(r.dumps[8]["drop"]["glow"]);
    EXPECT_EQ(r.dumps[1]["banners"].size(), 2u) << "both banners are up on the first level";
}

// The rating dialog opens only from its level on: a remote value brings it to the first level.
TEST_P(ScreenShapes, TheRatingDialogFitsWithItsCloseButtonReachable) {
    std::string size = GetParam();
    float width = std::stof(size.substr(0, size.find('x')));
    float height = std::stof(size.substr(size.find('x') + 1));
    std::ofstream(dir / "remote.json") << Json{{"LvShowRate", 0}}.dump();
    RunResult r =
        Run("until state=PREPARE 10\nclick RequestDataUI.OnClickYes\nwait 1\ndump\n",
            "--screen " + size + " --remote-config \"" + (dir / "remote.json").string() + "\"");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 1u) << r.errors;
    const Json& screens = r.dumps[0]["layout"]["screens"];
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]["name"], "rateUI");
    CheckLayout(r.dumps[0], width, height);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes,
                         ::testing::Values("540x960", "1080x1920", "1080x2340", "1440x3200",
                                           "1536x2048", "1000x1000", "1280x720"),
                         [](const auto& info) { return std::string(info.param); });

class FirstTap : public ScriptTest {};

TEST_F(FirstTap, AtFightsCentreWithTheBannerJustExpandedStartsTheBattle) {
    // The level's banner answers after the start-up's: wait for both, then for the expanded ad.
    const std::string start =
        "until state=PREPARE 10\nclick RequestDataUI.OnClickYes\nwait 0.5\n"
        "until banner=expanded 5\ndump\n";
    RunResult look = Run(start);
    ASSERT_EQ(look.exitCode, 0) << look.errors;
    ASSERT_EQ(look.dumps.size(), 1u);
    const Json& d = look.dumps[0];
    Box fight;
    for (const Json& b : d["buttons"])
        if (b["handler"] == "UIController.OnClickFight") fight = BoxOf(b);
    ASSERT_GT(fight.w, 0) << d["buttons"];
    bool expanded = false;
    for (const Json& b : d["banners"]) expanded |= b["expanded"].get<bool>();
    ASSERT_TRUE(expanded) << d["banners"];

    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    RunResult tap = Run(start + "tap " + std::to_string(fight.x + fight.w / 2) + " " +
                        std::to_string(fight.y + fight.h / 2) + "\ndump\n");
    ASSERT_EQ(tap.exitCode, 0) << tap.errors;
    ASSERT_EQ(tap.dumps.size(), 2u);
    EXPECT_EQ(tap.dumps[1]["state"], "BATTLE");
    for (const Json& b : tap.dumps[1]["banners"])
        EXPECT_FALSE(b["expanded"].get<bool>()) << "the tap outside folded the banner";
}

}  // namespace
}  // namespace apptest
