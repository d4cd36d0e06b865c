/*
 * Runs a whole script against the app that is already live and packs the exit code, printed lines
 * and errors into one JSON text. RunPageScript builds a fresh HeadlessDriver per call, registers
 * the shared commands plus `shot` and `where`, then feeds it the script line by line. A command
 * reports failure by returning a message and success by returning an empty string, while its
 * results go through the driver's print callback. `where` turns a button, board slot or held unit
 * into a point measured from the top left.
 */
#include "app/web/PageDriver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/HeadlessDriver.h"
#include "app/web/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/BattleManager.h"
#include "game/units/BattleObj.h"
#include "render/FrameCapture.h"

namespace app::web {

namespace {

// Both numbers must fill their side of the first 'x' completely, so "800x600" gives 800 and 600,
// while "800x", "800x600px" and "8x600" fail. An overflowing number fails through its error code.
// `w` and `h` may already be changed when this returns false.
bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    const char* end = text.data() + text.size();
    auto r1 = std::from_chars(text.data(), text.data() + x, w);
    auto r2 = std::from_chars(text.data() + x + 1, end, h);
    return r1.ec == std::errc() && r2.ec == std::errc() && r1.ptr == text.data() + x &&
           r2.ptr == end && w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

void AddShot(HeadlessDriver& driver, Canvas* canvas) {
    // Shared so that the copyable command handler can own it; every `shot` of one script reuses
    // the same capture object.
    auto capture = std::make_shared<render::FrameCapture>();
    driver.AddCommand("shot", [canvas, capture](const std::vector<std::string>& a) -> std::string {
        if (a.empty() || a.size() > 2) return "shot expects FILE [WxH]";
        // Without a size argument the shot takes the engine's current screen size, which is not
        // put through the 16 to 8192 check.
        int w = engine::Screen::width(), h = engine::Screen::height();
        if (a.size() == 2 && !ParseSize(a[1], w, h))
            return "shot takes a size WIDTHxHEIGHT from 16 to 8192, not '" + a[1] + "'";
        if (!canvas) return "shot: the page has no WebGL 2 context";
        render::Pixels pixels = capture->Capture(canvas->renderer(), w, h);
        if (pixels.rgba.empty()) return "shot: cannot render a frame of that size";
        std::string error;
        if (!render::WritePng(a[0], pixels, error)) return "shot: " + error;
        return "";
    });
}

engine::Button* ButtonOf(engine::Graphic* g) {
    // Climbs from the graphic hit to the nearest ancestor with a Button, so a label or icon inside
    // a button counts as that button. A null graphic, where the ray met nothing, gives null.
    for (engine::Transform* t = g ? &g->gameObject().transform() : nullptr; t; t = t->parent())
        if (auto* b = t->gameObject().GetComponent<engine::Button>()) return b;
    return nullptr;
}

// Where a finger lands on the pressable button bound to `handler`: the middle of the screen
// points (on a grid of 1/64 of the screen) whose topmost graphic belongs to it.
bool FindButton(const std::string& handler, double& x, double& y) {
    engine::UISystem& ui = engine::Engine::Get().ui();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    double sx = 0, sy = 0;
    int hits = 0;
    for (int gy = 0; gy < 64; ++gy)
        for (int gx = 0; gx < 64; ++gx) {
            // Samples cell centres, never the screen's edge: at a width of 1280 the columns run
            // from 10 to 1270 in steps of 20.
            engine::Vector2 p{(gx + 0.5f) * w / 64, (gy + 0.5f) * h / 64};
            engine::Button* b = ButtonOf(ui.Raycast(p));
            if (!b || !b->IsPressable() || !b->onClick.HasHandler(handler)) continue;
            sx += p.x;
            sy += p.y;
            ++hits;
        }
    if (hits == 0) return false;
    x = sx / hits;
    // Raycast points count y from the bottom: at a height of 720, an average of 200 becomes 520.
    y = h - sy / hits;  // from the top, as scripts count
    return true;
}

// `where CLASS.METHOD`, `where slot N` or `where held`: a screen point (pixels from the top-left
// corner), as {"where":..., "x":..., "y":...}.
void AddWhere(HeadlessDriver& driver) {
    driver.AddCommand("where", [&driver](const std::vector<std::string>& a) -> std::string {
        double x = 0, y = 0;
        std::string what;
        if (a.size() == 1 && a[0] != "held") {
            what = a[0];
            if (!FindButton(what, x, y)) return "where: no pressable button of " + what + " shows";
        } else if (a.size() == 1 && a[0] == "held") {
            what = "held";
            game::BattleEvent* be = game::BattleEvent::instance;
            game::BattleObj* unit = be ? be->currBObj.get() : nullptr;
            engine::Camera* cam = engine::Camera::main();
            if (!unit || !cam) return "where: no unit is held";
            engine::Vector3 s = cam->WorldToScreenPoint(unit->transform().position());
            x = s.x;
            y = engine::Screen::height() - s.y;
        } else if (a.size() == 2 && (a[0] == "slot" || a[0] == "enemy")) {
            what = a[0] + " " + a[1];
            game::BattleManager* bm = game::BattleManager::instance;
            engine::Camera* cam = engine::Camera::main();
            const auto* slots = bm ? (a[0] == "slot" ? &bm->liAllyPos : &bm->liEnemyPos) : nullptr;
            double slot = -1;
            // The order matters: the list must exist before its size is read, and the range is
            // checked before the cast to int. The last test refuses fractions, as 2.5 differs from
            // 2.
            if (!ParseNumber(a[1], slot) || !slots || slot < 0 || slot >= slots->size() ||
                slot != static_cast<int>(slot))
                return "where: " + a[0] + " takes a slot number of the board";
            if (!cam) return "where: the scene has no camera";
            engine::Vector3 s =
                cam->WorldToScreenPoint((*slots)[static_cast<int>(slot)]->position());
            x = s.x;
            y = engine::Screen::height() - s.y;
        } else {
            return "where expects CLASS.METHOD, slot N, enemy N or held";
        }
        nlohmann::ordered_json j;
        j["where"] = what;
        // Rounded to a tenth of a pixel: 123.456 prints as 123.5.
        j["x"] = std::round(x * 10) / 10;
        j["y"] = std::round(y * 10) / 10;
        driver.Print(j.dump());
        return "";
    });
}

// The script's lines as getline reads them: a last line with no end still counts.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        // With no further newline, find gives npos and min turns it into the text's end. "a\nb"
        // and "a\nb\n" both give two lines, "\n\n" gives two empty ones, and empty text gives
        // none.
        size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string RunPageScript(App& app, Canvas* canvas, const std::string& script) {
    // In memory, not through string streams: those would bring the whole locale machinery in.
    std::string output, errors;
    // The print callback holds a reference to `output`, which is declared first so that it
    // outlives the driver.
    HeadlessDriver driver(app, [&output](std::string_view line) {
        output.append(line);
        output += '\n';
    });
    AddCommonCommands(driver, app);
    AddShot(driver, canvas);
    AddWhere(driver);
    std::vector<std::string> lines = Lines(script);
    size_t next = 0;
    int code = driver.Run(
        [&](std::string& line) {
            // Returning false tells the driver that the script has ended.
            if (next == lines.size()) return false;
            line = lines[next++];
            return true;
        },
        errors);
    nlohmann::json result;
    result["code"] = code;
    result["output"] = Lines(output);
    result["errors"] = Lines(errors);
    // By default dump throws on invalid UTF-8; with replace, a bad byte in a printed line becomes
    // the replacement character and the page still gets its result.
    return result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace app::web
