// A first session in pictures: examples/screenshots.txt through the real binary at 540x960, and
// each picture read back where the layout puts things (the board's warm and cool halves, the
// HUD's labels, the result panel and its dial, the dialogs' panels). The pictures are kept in
// $MERGEBOARD_SHOTS when it is set (run the test program once, not cases side by side), else in a
// temporary folder that is removed afterwards.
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

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;

    // The share of pixels in [x0, x1) x [y0, y1) (from the top-left corner) that pass `test`.
    double Share(int x0, int y0, int x1, int y1,
                 const std::function<bool(int r, int g, int b)>& test) const {
        int hits = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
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

class FirstSessionShots : public ::testing::Test {
protected:
    static fs::path shots;
    static int exitCode;
    static std::string errors;
    static std::vector<Json> dumps;

    // One session for the whole suite: the pictures follow each other in a single run.
    static void SetUpTestSuite() {
        const char* wanted = std::getenv("MERGEBOARD_SHOTS");
        shots = wanted && *wanted ? fs::path(wanted)
                                  : fs::temp_directory_path() /
                                        ("mergeboard-shots-" + std::to_string(::getpid()));
        fs::create_directories(shots);
        // Its own data folder: ctest runs each case in a process of its own, side by side.
        fs::path data = shots / ("data-" + std::to_string(::getpid()));
        fs::remove_all(data);
        std::string log = (shots / ("session-" + std::to_string(::getpid()))).string();
        fs::path script = fs::path(MERGEBOARD_SOURCE_DIR) / "examples" / "screenshots.txt";
        std::string cmd = "cd \"" + shots.string() + "\" && \"" + MERGEBOARD_BIN +
                          "\" --headless --screen 540x960 --data-dir \"" + data.string() +
                          "\" --script \"" + script.string() + "\" > \"" + log + ".out\" 2> \"" +
                          log + ".err\"";
        int status = std::system(cmd.c_str());
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(log + ".err");
        std::stringstream e;
        e << err.rdbuf();
        errors = e.str();
        std::ifstream out(log + ".out");
        for (std::string line; std::getline(out, line);)
            dumps.push_back(Json::parse(line, nullptr, false));
        fs::remove_all(data);
    }
    // Pictures in a temporary folder are not kept.
    static void TearDownTestSuite() {
        const char* wanted = std::getenv("MERGEBOARD_SHOTS");
        if (!(wanted && *wanted)) fs::remove_all(shots);
    }

    void SetUp() override {
        if (errors.find("cannot render off screen") != std::string::npos)
            GTEST_SKIP() << "no EGL context here: " << errors;
        ASSERT_EQ(exitCode, 0) << errors;
        ASSERT_EQ(dumps.size(), 6u) << "one dump per picture but the tall one";
    }

    static Picture Shot(const char* name) {
        Picture p = Load(shots / name);
        EXPECT_EQ(p.w, 540) << name;
        EXPECT_EQ(p.h, 960) << name;
        return p;
    }
};

fs::path FirstSessionShots::shots;
int FirstSessionShots::exitCode = -1;
std::string FirstSessionShots::errors;
std::vector<Json> FirstSessionShots::dumps;

TEST_F(FirstSessionShots, TheFirstLevelShowsTheBoardAcrossTheScreenAndTheHudLabels) {
    EXPECT_EQ(dumps[0]["state"], "PREPARE");
    EXPECT_EQ(dumps[0]["hud"]["lv"], "LEVEL 1");
    Picture p = Shot("level.png");
    ASSERT_FALSE(p.rgba.empty());
    // The ally half, warm, spans the width but a small margin; the enemy half above it is cool.
    EXPECT_GT(p.Share(60, 470, 480, 650, Warm), 0.6);
    EXPECT_GT(p.Share(30, 640, 60, 660, Warm), 0.4) << "the near row reaches the left margin";
    EXPECT_GT(p.Share(480, 640, 510, 660, Warm), 0.4) << "the near row reaches the right margin";
    EXPECT_GT(p.Share(170, 280, 440, 390, Cool), 0.6);
    // "LEVEL 1" and the coins: white letters with their dark outline, over the sky or the box.
    EXPECT_GT(p.Share(190, 100, 350, 150, White), 0.1);
    EXPECT_GT(p.Share(190, 100, 350, 150, Dark), 0.05);
    EXPECT_GT(p.Share(420, 105, 510, 140, White), 0.1);
    // The Fight button, orange, below the board.
    EXPECT_GT(p.Share(240, 690, 380, 750, Orange), 0.5);

    Picture tall = Load(shots / "level_tall.png");
    EXPECT_EQ(tall.w, 1080);
    EXPECT_EQ(tall.h, 2340);
    ASSERT_FALSE(tall.rgba.empty());
    EXPECT_GT(tall.Share(200, 1100, 880, 1400, Warm), 0.5) << "the ally half in the middle";
}

TEST_F(FirstSessionShots, TheBattleHidesTheFightButtonAndKeepsTheBoard) {
    EXPECT_EQ(dumps[1]["state"], "BATTLE");
    EXPECT_EQ(dumps[1]["hud"]["uiPrepare"], false);
    Picture p = Shot("battle.png");
    ASSERT_FALSE(p.rgba.empty());
    EXPECT_LT(p.Share(240, 690, 380, 750, Orange), 0.05);
    EXPECT_GT(p.Share(60, 560, 480, 760, Warm), 0.4)
        << "the ally half, seen from the lifted camera";
}

TEST_F(FirstSessionShots, TheResultScreenShowsItsPanelAndTheDial) {
    EXPECT_EQ(dumps[2]["result"], "WIN");
    EXPECT_EQ(dumps[2]["resultScreen"]["shown"], true);
    Picture p = Shot("result.png");
    ASSERT_FALSE(p.rgba.empty());
    // The panel's white margins beside the dial, the orange title, the two-tone dial.
    EXPECT_GT(p.Share(42, 340, 120, 600, White), 0.9);
    EXPECT_GT(p.Share(420, 340, 498, 600, White), 0.9);
    EXPECT_GT(p.Share(190, 120, 450, 140, Orange), 0.6);
    EXPECT_GT(p.Share(160, 360, 380, 580, Gold), 0.2);
    EXPECT_GT(p.Share(160, 360, 380, 580, Cool), 0.2);
    // The blocker darkens the board beneath.
    EXPECT_LT(p.Share(10, 800, 500, 870, Warm), 0.05);
}

TEST_F(FirstSessionShots, TheDialogsCoverTheirPanels) {
    struct Case {
        const char* file;
        const char* dialog;
        int left, top, right, bottom;  // the panel, in pixels
    };
    const Case cases[] = {
        {"cards.png", "CardUI", 25, 90, 515, 870},
        {"gift.png", "DailyGift", 25, 105, 515, 855},
        {"settings.png", "SettingUI", 55, 305, 485, 655},
    };
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        const Json& open = dumps[3 + i]["dialogs"];
        EXPECT_NE(std::find(open.begin(), open.end(), c.dialog), open.end()) << open;
        Picture p = Shot(c.file);
        if (p.rgba.empty()) continue;
        // The orange header along the top, clear of its title and close button.
        EXPECT_GT(p.Share(c.left + 8, c.top + 6, c.left + 50, c.top + 70, Orange), 0.8);
        // The white body: a strip down the left margin, inside the panel.
        EXPECT_GT(p.Share(c.left + 3, c.top + 100, c.left + 15, c.bottom - 30, White), 0.8);
        // Outside the panel the screen is dimmed: nothing there is plain white.
        EXPECT_LT(p.Share(c.left - 20 > 0 ? c.left - 20 : 0, c.top + 100, c.left - 3, c.bottom - 30,
                          White),
                  0.02);
    }
}

}  // namespace
