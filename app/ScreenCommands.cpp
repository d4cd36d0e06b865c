// Driver commands that press the screens' buttons by handler name, and the screens' dump.
#include "app/ScreenCommands.h"

#include "app/PlayerActions.h"

#include "content/ui/HudUI.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleManager.h"
#include "game/ui/ProgressItem.h"
#include "game/ui/UIController.h"
#include "game/ui/UIResult.h"

namespace app {

namespace {

using game::BattleManager;
using game::G_STATE;
using Json = nlohmann::ordered_json;

// Game time a command gives the game scene to finish loading before it gives up.
constexpr double kReadySeconds = 10;

// The game scene has prepared its first level.
bool SceneReady() {
    // Reads the instance pointers, which may still be null while the scene loads. The ally slots
    // and the units on them are parallel lists, so equal, non-zero sizes show that both have been
    // filled.
    BattleManager* bm = BattleManager::instance;
    return bm && game::UIController::instance && !bm->liAllyPos.empty() &&
           bm->liAllyPosObj.size() == bm->liAllyPos.size();
}

// An empty result means success and must stay empty, so only failures get the prefix.
std::string Click(const std::string& handler) {
    std::string err = PressButton(handler);
    return err.empty() ? err : "click: " + err;
}

// A missing text object becomes JSON null, which a reader can tell from an empty string.
// Visibility is not considered.
Json Label(const engine::Text* t) {
    return t ? Json(t->text) : Json();
}

// Shown as a player sees it: active in the hierarchy and not scaled to nothing.
bool Visible(const engine::GameObject* o) {
    // The lossy scale takes in the parents' scale, so an object inside a collapsed parent counts
    // as hidden too. Only x is tested, and a null object is not visible.
    return o && o->activeInHierarchy() && o->transform().lossyScale().x != 0;
}
// Judges the component by its game object; a component that is merely disabled still counts as
// visible.
bool Visible(const engine::Component* c) {
    return c && Visible(&c->gameObject());
}

// References that are null do no harm here: labels turn into null and visibility into false. Label
// texts are given even for hidden elements, so check the visibility fields before treating one as
// shown.
Json Hud(const game::UIController& ui) {
    Json h;
    h["lv"] = Label(ui.lv);
    h["textCoin"] = Label(ui.textCoin);
    h["textDinoPrice"] = Label(ui.textDinoPrice);
    h["textCharPrice"] = Label(ui.textCharPrice);
    h["countDownDailyGift"] = Label(ui.countDownDailyGift);
    h["uiPrepare"] = Visible(ui.uiPrepare);
    h["btnSpawnDinoCoin"] = Visible(ui.btnSpawnDinoCoin);
    h["btnSpawnDinoAds"] = Visible(ui.btnSpawnDinoAds);
    h["btnSpawnCharCoin"] = Visible(ui.btnSpawnCharCoin);
    h["btnSpawnCharAds"] = Visible(ui.btnSpawnCharAds);
    h["tagDailyGift"] = Visible(ui.tagDailyGift);
    h["dinoPrice"] = ui.dinoPrice;
    h["charPrice"] = ui.charPrice;
    Json progress = Json::array();
    // A null item still adds an entry with all three values false, so positions in the array match
    // those in the HUD's list.
    for (const game::ProgressItem* item : ui.liProgressItem) {
        Json p;
        // This is the image's enabled flag, whereas the two icons below are judged by visibility.
        p["filled"] = item && item->image && item->image->enabled();
        p["battle"] = item && Visible(item->battleIcon);
        p["boss"] = item && Visible(item->bossIcon);
        progress.push_back(std::move(p));
    }
    h["progress"] = std::move(progress);
    return h;
}

Json ResultScreen(const game::UIResult* r) {
    Json j;
    bool shown = Visible(r);
    // False for a null screen, so every test below that starts with it can follow the pointer
    // without another check.
    j["shown"] = shown;
    j["victory"] = shown && Visible(r->victoryTitle);
    j["defeat"] = shown && Visible(r->defeatTitle);
    // The coin texts are reported whenever the screen exists, shown or not; the level text below
    // only while it is visible itself.
    j["textCoinEarn"] = r ? Label(r->textCoinEarn) : Json();
    j["textCoinClaim"] = r ? Label(r->textCoinClaim) : Json();
    j["textLvComplete"] = r && Visible(r->textLvComplete) ? Label(r->textLvComplete) : Json();
    j["claim"] = shown && Visible(r->btnClaim);
    j["noThanks"] = shown && r->btnNoThank && Visible(&r->btnNoThank->gameObject());
    return j;
}

// The dialogs open under the HUD: its active children other than its own screens.
Json Dialogs(const game::UIController& ui) {
    Json list = Json::array();
    for (engine::Transform* child : ui.transform().children()) {
        const engine::GameObject& o = child->gameObject();
        // An object marked for destruction can still be among the children, and a dialog being
        // closed must not be listed as open.
        if (o.IsDestroyPending() || !o.activeInHierarchy()) continue;
        if (content::IsHudNode(o.name)) continue;
        list.push_back(o.name);
    }
    return list;
}

}  // namespace

void AddScreenCommands(HeadlessDriver& driver, App&) {
    // The controller is looked up again at each dump, since it may not exist yet when the commands
    // are added.
    driver.AddDumpField([](Json& d) {
        game::UIController* ui = game::UIController::instance;
        // Without a controller the same three keys are written, two null and one an empty list, so
        // a reader finds them in every dump.
        if (!ui) {
            d["hud"] = Json();
            d["resultScreen"] = Json();
            d["dialogs"] = Json::array();
            return;
        }
        d["hud"] = Hud(*ui);
        d["resultScreen"] = ResultScreen(ui->uiResult);
        d["dialogs"] = Dialogs(*ui);
    });

    driver.AddCommand("click", [&driver](const std::vector<std::string>& a) -> std::string {
        if (a.empty() || a.size() > 2) return "click expects CLASS.METHOD [ARG]";
        // Runs frames until the scene is ready, so a script may click right after starting. The
        // limit is game time, not real time.
        if (!driver.RunUntil(SceneReady, kReadySeconds))
            return "click: the game scene is not ready";
        // Joins the argument to the name with one space, because buttons are looked up by the
        // whole string: "RateUI.OnClickStar" and "5" become "RateUI.OnClickStar 5".
        return Click(a.size() == 2 ? a[0] + " " + a[1] : a[0]);
    });

    driver.AddCommand("fight", [&driver](const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "fight takes no arguments";
        if (!driver.RunUntil(SceneReady, kReadySeconds))
            return "fight: the game scene is not ready";
        // Read after the wait, because the frames run there can change the state.
        G_STATE s = BattleManager::Get().state;
        if (s != G_STATE::PREPARE)
            return std::string("fight: the level is not preparing (state ") +
                   (s == G_STATE::BATTLE ? "BATTLE" : "END") + ")";
        // Goes through the button instead of starting the battle directly, so the command fails
        // when the player could not press it either.
        return Click("UIController.OnClickFight");
    });
}

}  // namespace app
