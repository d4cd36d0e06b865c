// The tap and drag commands and the tutorial's dump field.
#include "app/InputCommands.h"

#include "app/PlayerActions.h"

#include <charconv>
#include <limits>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Tutorial.h"
#include "game/data/GameDefine.h"
#include "game/units/BattleObj.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;
using engine::Vector2;
using engine::Vector3;

constexpr double kReadySeconds = 10;  // game time the scene gets to prepare its first level

// drag checks its slots against liAllyPos but indexes liAllyPosObj, so equal sizes are what keep
// that lookup in range. An empty list counts as not ready.
bool BoardReady() {
    game::BattleManager* bm = game::BattleManager::instance;
    return bm && game::BattleEvent::instance && !bm->liAllyPos.empty() &&
           bm->liAllyPosObj.size() == bm->liAllyPos.size();
}

// The number must fill the whole text: "3" passes, while "", "3x" and "+3" fail. "-1" parses too,
// so the caller has to check the range.
bool ParseSlot(const std::string& text, int& slot) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), slot);
    return ec == std::errc() && p == text.data() + text.size();
}

bool Shows(const engine::GameObject* obj) {
    return obj && obj->activeInHierarchy();
}

}  // namespace

void AddInputCommands(HeadlessDriver& driver, App& app) {
    driver.AddCommand("tap", [&driver, &app](const std::vector<std::string>& a) -> std::string {
        double x, y;
        if (a.size() != 2 || !ParseNumber(a[0], x) || !ParseNumber(a[1], y))
            return "tap expects X Y in screen pixels";
        // Scripts count from the top-left corner; the engine from the bottom-left.
        Vector2 p{static_cast<float>(x), static_cast<float>(engine::Screen::height() - y)};
        engine::Input& input = app.engine().input();
        // On a screen 1920 pixels high, `tap 10 100` puts the pointer at (10, 1820).
        input.SetPointer(true, p);
        // The press gets a frame of its own. With both SetPointer calls before one frame, the game
        // would see only the released state.
        driver.RunFrames(1);
        input.SetPointer(false, p);
        driver.RunFrames(1);
        return "";
    });

    driver.AddCommand("drag", [&driver](const std::vector<std::string>& a) -> std::string {
        int from = 0, to = 0;
        if (a.size() < 2 || a.size() > 3 || !ParseSlot(a[0], from) || !ParseSlot(a[1], to) ||
            (a.size() == 3 && a[2] != "hold"))
            return "drag expects FROM TO [hold], ally slot numbers";
        // The arguments are parsed before this wait, so a malformed command fails without running
        // a frame. The range check has to come after it, because the number of slots is known only
        // once the board is ready.
        if (!driver.RunUntil(BoardReady, kReadySeconds)) return "drag: the board is not ready";
        game::BattleManager& bm = game::BattleManager::Get();
        int slots = static_cast<int>(bm.liAllyPos.size());
        if (from < 0 || from >= slots || to < 0 || to >= slots)
            return "drag: slots run from 0 to " + std::to_string(slots - 1);
        game::BattleObj* unit = bm.liAllyPosObj[from];
        if (!unit) return "drag: ally slot " + a[0] + " is empty";
        // The check above refused a third word other than "hold", so a count of three means that
        // the finger stays down.
        if (std::string err = DragUnit(driver, from, to, a.size() == 3); !err.empty())
            return "drag: " + err;
        return "";
    });

    driver.AddDumpField([](Json& d) {
        // Without a tutorial instance each overlay flag is false, but the stored step is still
        // reported, 0 when none was saved.
        game::Tutorial* tut = game::Tutorial::instance;
        Json t;
        t["step"] = engine::PlayerPrefs::GetInt(game::GameDefine::tutorial_step, 0);
        t["blockBG"] = tut && Shows(tut->blockBG);
        t["handStep1"] = tut && Shows(tut->handStep1);
        t["handStep2"] = tut && Shows(tut->handStep2);
        t["tutStep1"] = tut && Shows(tut->tutStep1);
        t["tutStep2"] = tut && Shows(tut->tutStep2);
        d["tutorial"] = std::move(t);
    });
}

}  // namespace app
