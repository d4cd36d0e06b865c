// Driver commands that press the screens' buttons by handler name, and the screens' dump.
#include "app/ScreenCommands.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleManager.h"
#include "game/ui/UIController.h"

namespace app {

namespace {

using game::BattleManager;
using game::G_STATE;
using Json = nlohmann::ordered_json;

// Game time a command gives the game scene to finish loading before it gives up.
constexpr double kReadySeconds = 10;

// The game scene has prepared its first level.
bool SceneReady() {
    BattleManager* bm = BattleManager::instance;
    return bm && game::UIController::instance && !bm->liAllyPos.empty() &&
           bm->liAllyPosObj.size() == bm->liAllyPos.size();
}

// Presses the first pressable button bound to `handler` the way a tap would: its click
// handlers run. Returns an error message, empty on success.
std::string Click(const std::string& handler) {
    std::vector<engine::Button*> buttons = engine::Engine::Get().ui().FindButtons(handler);
    if (buttons.empty()) return "click: no button is bound to " + handler;
    for (engine::Button* b : buttons) {
        if (!b->IsPressable()) continue;
        b->onClick.Invoke();
        return "";
    }
    return "click: the button bound to " + handler +
           " is hidden, inactive or not pressable right now";
}

}  // namespace

void AddScreenCommands(HeadlessDriver& driver, App&) {
    driver.AddCommand("click", [&driver](const std::vector<std::string>& a) -> std::string {
        if (a.empty() || a.size() > 2) return "click expects CLASS.METHOD [ARG]";
        if (!driver.RunUntil(SceneReady, kReadySeconds))
            return "click: the game scene is not ready";
        return Click(a.size() == 2 ? a[0] + " " + a[1] : a[0]);
    });

    driver.AddCommand("fight", [&driver](const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "fight takes no arguments";
        if (!driver.RunUntil(SceneReady, kReadySeconds))
            return "fight: the game scene is not ready";
        G_STATE s = BattleManager::instance->state;
        if (s != G_STATE::PREPARE)
            return std::string("fight: the level is not preparing (state ") +
                   (s == G_STATE::BATTLE ? "BATTLE" : "END") + ")";
        return Click("UIController.OnClickFight");
    });
}

}  // namespace app
