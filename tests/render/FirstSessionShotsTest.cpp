// A first session in pictures: examples/screenshots.txt through the real binary at a phone, a
// tall phone and a landscape window, and each picture read back where its dump says things
// are: the board's warm and cool halves, the Fight button, the level label, the banners, the
// result panel and its dial, the dialogs' panels and the dim around them. The pictures are kept
// in $MERGEBOARD_SHOTS/WxH when it is set, else in a temporary folder removed afterwards.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, [x0, x1) x [y0, y1) from the top left

    static Box Of(const Json& j) {
        float x = j["x"], y = j["y"], w = j["w"], h = j["h"];
        return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w),
                static_cast<int>(y + h)};
    }
    // The middle part: `f` of the width and height around the centre.
    Box Middle(float f) const {
        int dx = static_cast<int>((x1 - x0) * (1 - f) / 2),
            dy = static_cast<int>((y1 - y0) * (1 - f) / 2);
        return {x0 + dx, y0 + dy, x1 - dx, y1 - dy};
    }
    Box Shift(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << "]";
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;

    // The share of pixels of the box (cut to the picture) that pass `test`.
    double Share(Box b, const std::function<bool(int r, int g, int b)>& test) const {
        int hits = 0, all = 0;
        for (int y = std::max(0, b.y0); y < std::min(h, b.y1); ++y)
            for (int x = std::max(0, b.x0); x < std::min(w, b.x1); ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                hits += test(p[0], p[1], p[2]) ? 1 : 0;
                ++all;
            }
        return all ? static_cast<double>(hits) / all : 0;
    }
};

Picture Load(const fs::path& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &p.w, &p.h, &n, 4);
    if (!data) return p;
    p.rgba.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
    stbi_image_free(data);
    return p;
}

// Colour tests, loose enough for shading and anti-aliasing.
bool Warm(int r, int g, int b) {
    return r > 200 && g > 120 && b < r - 60;
}
bool Cool(int r, int, int b) {
    return b > 180 && b > r + 40;
}
bool White(int r, int g, int b) {
    return r > 235 && g > 235 && b > 235;
}
bool Dark(int r, int g, int b) {
    return r < 70 && g < 70 && b < 90;
}
bool Orange(int r, int g, int b) {
    return r > 200 && g > 110 && g < 200 && b < 100;
}
bool Gold(int r, int g, int b) {
    return r > 200 && g > 150 && b < 110;
}
bool BannerGrey(int r, int g, int b) {
    return r < 90 && g < 90 && b < 100 && std::abs(r - b) < 30;
}

struct Session {
    int exitCode = -1;
    std::string errors;
    std::vector<Json> dumps;
    fs::path shots;
};

class FirstSessionShots : public ::testing::TestWithParam<const char*> {
protected:
    Session s;
    int width = 0, height = 0;

    void SetUp() override {
        std::string size = GetParam();
        width = std::stoi(size.substr(0, size.find('x')));
        height = std::stoi(size.substr(size.find('x') + 1));
        const char* wanted = std::getenv("MERGEBOARD_SHOTS");
        s.shots = wanted && *wanted
                      ? fs::path(wanted) / size
                      : fs::temp_directory_path() /
                            ("mergeboard-shots-" + size + "-" + std::to_string(::getpid()));
        fs::create_directories(s.shots);
        fs::path data = s.shots / ("data-" + std::to_string(::getpid()));
        fs::remove_all(data);
        std::string log = (s.shots / ("session-" + std::to_string(::getpid()))).string();
        fs::path script = fs::path(MERGEBOARD_SOURCE_DIR) / "examples" / "screenshots.txt";
        std::string cmd = "cd \"" + s.shots.string() + "\" && \"" + MERGEBOARD_BIN +
                          "\" --headless --screen " + size + " --data-dir \"" + data.string() +
                          "\" --script \"" + script.string() + "\" > \"" + log + ".out\" 2> \"" +
                          log + ".err\"";
        int status = std::system(cmd.c_str());
        s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(log + ".err");
        std::stringstream e;
        e << err.rdbuf();
        s.errors = e.str();
        std::ifstream out(log + ".out");
        for (std::string line; std::getline(out, line);)
            s.dumps.push_back(Json::parse(line, nullptr, false));
        fs::remove_all(data);
        fs::remove(log + ".out");
        fs::remove(log + ".err");
        if (s.errors.find("cannot render off screen") != std::string::npos)
            GTEST_SKIP() << "no EGL context here: " << s.errors;
        ASSERT_EQ(s.exitCode, 0) << s.errors;
        ASSERT_EQ(s.dumps.size(), 9u) << "one dump per picture";
    }
    void TearDown() override {
        const char* wanted = std::getenv("MERGEBOARD_SHOTS");
        if (!(wanted && *wanted)) fs::remove_all(s.shots);
    }

    Picture Shot(const char* name) {
        Picture p = Load(s.shots / name);
        EXPECT_EQ(p.w, width) << name;
        EXPECT_EQ(p.h, height) << name;
        return p;
    }

    static Box Button(const Json& dump, const std::string& handler) {
        for (const Json& b : dump["buttons"])
            if (b["handler"] == handler) return Box::Of(b);
        ADD_FAILURE() << "no button " << handler;
        return {};
    }
    static Box Screen(const Json& dump, const std::string& name, const char* part) {
        for (const Json& sc : dump["layout"]["screens"])
            if (sc["name"] == name && !sc[part].is_null()) return Box::Of(sc[part]);
        ADD_FAILURE() << "no " << part << " of " << name;
        return {};
    }

    void CheckLevel(const Json& level);
    void CheckBattle(const Json& level, const Json& battle);
    void CheckResult(const Json& result, int dp);
    void CheckDrag();
    void CheckDialogs(const Json& consent, int dp);
};

// The board, Fight and the banners on the level's first picture.
void FirstSessionShots::CheckLevel(const Json& level) {
    SCOPED_TRACE("level.png");
    EXPECT_EQ(level["state"], "PREPARE");
    Picture p = Shot("level.png");
    ASSERT_FALSE(p.rgba.empty());
    // The ally rows warm, the enemy rows cool, in the middle of each row.
    const Json& rows = level["board"];
    ASSERT_EQ(rows.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_GT(p.Share(Box::Of(rows[i]).Middle(0.6f), Cool), 0.5) << i;
    for (int i = 3; i < 6; ++i) EXPECT_GT(p.Share(Box::Of(rows[i]).Middle(0.6f), Warm), 0.5) << i;
    // Fight, orange, where its button is.
    EXPECT_GT(p.Share(Button(level, "UIController.OnClickFight").Middle(0.6f), Orange), 0.4);
    // "LEVEL 1": white letters with their dark outline.
    Box label = Box::Of(level["layout"]["hud"]["textLevel"]);
    EXPECT_GT(p.Share(label, White), 0.08) << label;
    EXPECT_GT(p.Share(label, Dark), 0.03) << label;
    // Both banners, their strips drawn where the dump has them; the bottom one expanded and
    // nothing of the game's beneath it.
    ASSERT_EQ(level["banners"].size(), 2u);
    for (const Json& b : level["banners"])
        EXPECT_GT(p.Share(Box::Of(b).Middle(0.4f), BannerGrey), 0.6) << b;
    EXPECT_TRUE(level["banners"][1]["expanded"]);
}

void FirstSessionShots::CheckBattle(const Json& level, const Json& battle) {
    SCOPED_TRACE("battle.png");
    EXPECT_EQ(battle["state"], "BATTLE");
    Picture p = Shot("battle.png");
    ASSERT_FALSE(p.rgba.empty());
    Box fight = Button(level, "UIController.OnClickFight");
    EXPECT_LT(p.Share(fight.Middle(0.6f), Orange), 0.05) << "Fight is gone";
}

// The result screen's panel, dial and title.
void FirstSessionShots::CheckResult(const Json& result, int dp) {
    SCOPED_TRACE("result.png");
    EXPECT_EQ(result["result"], "WIN");
    Picture p = Shot("result.png");
    ASSERT_FALSE(p.rgba.empty());
    Box panel = Screen(result, "uiResult", "panel");
    int margin = (panel.x1 - panel.x0) / 12;
    // The panel's white margins beside the dial, the dial's gold and blue sectors.
    Box left{panel.x0 + 4 * dp, panel.y0 + (panel.y1 - panel.y0) / 3, panel.x0 + margin,
             panel.y0 + (panel.y1 - panel.y0) * 2 / 3};
    EXPECT_GT(p.Share(left, White), 0.9) << left;
    EXPECT_GT(p.Share(left.Shift(panel.x1 - margin - left.x0, 0), White), 0.9);
    Box dial = panel.Middle(0.4f);
    EXPECT_GT(p.Share(dial, Gold), 0.2) << dial;
    EXPECT_GT(p.Share(dial, Cool), 0.2) << dial;
    EXPECT_GT(p.Share(Screen(result, "uiResult", "title"), White), 0.1);
}

void FirstSessionShots::CheckDrag() {
    // Carrying a unit over an equal one: the gold marker floats above the slot it will merge
    // on, over the units, where nothing gold shows before.
    SCOPED_TRACE("drag.png");
    Picture p = Shot("drag.png");
    Picture before = Shot("level.png");
    ASSERT_FALSE(p.rgba.empty());
    const Json& rows = s.dumps[7]["board"];
    Box front = Box::Of(rows[3]);  // the ally front row, where slot 1 lies
    int h = front.y1 - front.y0;
    Box above{front.x0, front.y0 - 2 * h, front.x0 + (front.x1 - front.x0) * 2 / 5, front.y0};
    auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && g < 225 && b < 80; };
    EXPECT_GT(p.Share(above, gold), 0.01) << above;
    EXPECT_LT(before.Share(above, gold), 0.002) << above;
}

// Each dialog's orange header, white body and the dimmed screen around it.
void FirstSessionShots::CheckDialogs(const Json& consent, int dp) {
    struct Dialog {
        const char* file;
        int dump;
        const char* name;
    };
    for (const Dialog& d : {Dialog{"consent.png", 0, "RequestDataUI"},
                            {"cards.png", 4, "CardUI"},
                            {"gift.png", 5, "DailyGift"},
                            {"settings.png", 6, "SettingUI"},
                            {"newcard.png", 8, "NewCardUI"}}) {
        SCOPED_TRACE(d.file);
        const Json& dump = d.dump == 0 ? consent : s.dumps[d.dump];
        Picture p = Shot(d.file);
        if (p.rgba.empty()) continue;
        Box panel = Screen(dump, d.name, "panel");
        // The orange header's left end, clear of the title and the close button.
        Box header{panel.x0 + 5 * dp, panel.y0 + 4 * dp, panel.x0 + 25 * dp, panel.y0 + 35 * dp};
        EXPECT_GT(p.Share(header, Orange), 0.8) << header;
        // The white body down the left margin.
        Box body{panel.x0 + 2 * dp, panel.y0 + 60 * dp, panel.x0 + 7 * dp, panel.y1 - 20 * dp};
        EXPECT_GT(p.Share(body, White), 0.8) << body;
        // Around the panel the screen is dimmed: nothing there is plain white.
        if (panel.x0 > 12 * dp) {
            Box outside{panel.x0 - 10 * dp, panel.y0 + 60 * dp, panel.x0 - 2 * dp,
                        panel.y1 - 20 * dp};
            EXPECT_LT(p.Share(outside, White), 0.02) << outside;
        }
    }
}

TEST_P(FirstSessionShots, EachScreenShowsWhereItsDumpPutsIt) {
    const Json &consent = s.dumps[0], &level = s.dumps[1], &battle = s.dumps[2],
               &result = s.dumps[3];
    const int dp = std::max(1, std::min(width, height) / 540);  // pixels of a 540-wide phone
    CheckLevel(level);
    CheckBattle(level, battle);
    CheckResult(result, dp);
    CheckDrag();
    CheckDialogs(consent, dp);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FirstSessionShots,
                         ::testing::Values("540x960", "1080x2340", "1280x720"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
