// A scripted player for the headless driver. Each level: close the dialogs the level start
// opened, answer the tutorial's presses, buy level-1 units (the cheaper family first) while
// coins and free slots allow, merge equal units until none are left, fight, then take the
// result screen's bonus when a rewarded video is there or decline it.
#include "app/AutoplayCommands.h"

#include "app/PlayerActions.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "app/KitSetup.h"
#include "content/ui/HudUI.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Tutorial.h"
#include "game/data/GameDefine.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/ui/UIController.h"
#include "game/ui/UIResult.h"
#include "game/units/BattleObj.h"
#include "platform/ads/LocalAdNetwork.h"

namespace app {

namespace {

using game::BattleManager;
using game::G_STATE;
using Json = nlohmann::ordered_json;
using engine::Vector2;
using engine::Vector3;

constexpr double kReadySeconds = 10;    // for the scene to prepare a level
constexpr double kBattleSeconds = 300;  // a battle that lasts longer counts as stuck
constexpr double kDialogSeconds = 10;   // for the level start's dialogs to close
constexpr double kSettleSeconds = 0.5;  // a dialog's pop-in, the new-card popup's delay
constexpr int kMaxUnitLevel = 10;
constexpr int kMaxBoardRounds = 200;  // buy-and-merge steps a level may take

bool Shown(const engine::GameObject* o) {
    return o && o->activeInHierarchy() && o->transform().lossyScale().x != 0;
}
bool Shown(const engine::Component* c) {
    return c && Shown(&c->gameObject());
}

bool LevelReady() {
    BattleManager* bm = BattleManager::instance;
    return bm && game::UIController::instance && game::BattleEvent::instance &&
           !bm->liAllyPos.empty() && bm->liAllyPosObj.size() == bm->liAllyPos.size();
}

bool Preparing() {
    game::UIController* ui = game::UIController::instance;
    return LevelReady() && BattleManager::instance->state == G_STATE::PREPARE && ui &&
           !(ui->uiResult && ui->uiResult->gameObject().activeInHierarchy());
}

// The dialogs open under the HUD, as the dump lists them.
std::vector<std::string> OpenDialogs() {
    std::vector<std::string> names;
    game::UIController* ui = game::UIController::instance;
    if (!ui) return names;
    for (engine::Transform* child : ui->transform().children()) {
        const engine::GameObject& o = child->gameObject();
        if (o.IsDestroyPending() || !o.activeInHierarchy() || content::IsHudNode(o.name)) continue;
        names.push_back(o.name);
    }
    return names;
}

// The presses a player makes to get each dialog out of the way, in order.
const std::vector<std::string>* DismissPresses(const std::string& dialog) {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"RequestDataUI", {"RequestDataUI.OnClickYes"}},
        {"rateUI", {"RateUI.OnClickStar 5", "RateUI.Submit"}},
        {"RateUI", {"RateUI.OnClickStar 5", "RateUI.Submit"}},
        {"DailyGift", {"DailyGift.OnClickClaim"}},
        {"NewCardUI", {"NewCardUI.OnClickClose"}},
        {"CardUI", {"CardUI.OnClickClose"}},
        {"SettingUI", {"SettingUI.Close"}},
    };
    for (const auto& [prefix, presses] : table)
        if (dialog.rfind(prefix, 0) == 0) return &presses;
    return nullptr;
}

// The balance as a whole number; a balance past the 64-bit range (it may reach the float's
// top without ClampCoin) prints as the largest one rather than overflow the conversion.
long long WholeCoins(float coins) {
    if (!(coins < 9.2e18f)) return std::isnan(coins) ? 0 : LLONG_MAX;
    return static_cast<long long>(coins);
}

class Autoplayer {
public:
    Autoplayer(HeadlessDriver& driver, App& app) : driver_(driver), app_(app) {}

    // Plays one level; fills `line` or returns an error message.
    std::string PlayLevel(Json& line) {
        if (!driver_.RunUntil(Preparing, kReadySeconds)) return "no level is being prepared";
        game::GlobalConfig* gc = game::GlobalConfig::instance;
        if (!gc) return "the game's configuration is missing";
        int level = gc->GetLv();
        std::string err = Prepare();
        if (err.empty()) err = Fight(line);
        if (err.empty()) err = LeaveResult();
        if (!err.empty()) return "level " + std::to_string(level) + ": " + err;
        line = Json{{"level", level},
                    {"result", line["result"]},
                    {"battleSeconds", line["battleSeconds"]},
                    {"coins", WholeCoins(gc->GetCoin())}};
        return "";
    }

private:
    double Now() const { return app_.engine().clock().time; }

    bool Press(const std::string& handler) { return PressButton(handler).empty(); }

    // Watches any advertisement that shows to its end and closes it.
    std::string CloseAds() {
        platform::LocalAdNetwork* net = InstalledAdNetwork();
        if (!net || net->showing() == platform::LocalAdShowing::None) return "";
        if (!driver_.RunUntil([net] { return net->secondsLeft() <= 0; }, net->secondsLeft() + 1))
            return "an advertisement could not be closed";
        if (net->showing() != platform::LocalAdShowing::None) net->CloseNow(true);
        driver_.RunFrames(2);  // the reward is decided a yield after the close
        return "";
    }

    // A press anywhere that lands on no button or unit: above the board, below the HUD's top.
    void Tap() {
        Vector2 p{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.6f};
        engine::Input& input = app_.engine().input();
        input.SetPointer(true, p);
        driver_.RunFrames(1);
        input.SetPointer(false, p);
        driver_.RunFrames(1);
    }

    // The tutorial waits for presses: the first one on a fresh first level, then one to clear
    // the pointing hand and one to clear the panel that follows it.
    void AnswerTutorial() {
        game::Tutorial* tut = game::Tutorial::instance;
        game::GlobalConfig* gc = game::GlobalConfig::instance;
        if (!tut || !gc) return;
        if (engine::PlayerPrefs::GetInt(game::GameDefine::tutorial_step, 0) == 0 &&
            gc->GetLv() == 0)
            Tap();
        for (int i = 0;
             i < 4 && (Shown(tut->blockBG) || Shown(tut->handStep1) || Shown(tut->handStep2) ||
                       Shown(tut->tutStep1) || Shown(tut->tutStep2));
             ++i) {
            Tap();
            driver_.RunUntil([tut] { return Shown(tut->tutStep1) || Shown(tut->tutStep2); },
                             kSettleSeconds);
        }
    }

    std::string CloseDialogs() {
        double until = Now() + kDialogSeconds;
        driver_.RunUntil([] { return false; }, kSettleSeconds);
        while (true) {
            if (std::string err = CloseAds(); !err.empty()) return err;
            std::vector<std::string> open = OpenDialogs();
            if (open.empty()) return "";
            if (Now() > until) return "the dialog " + open.front() + " stays open";
            const std::vector<std::string>* presses = DismissPresses(open.front());
            if (!presses) return "no way to close the dialog " + open.front();
            for (const std::string& handler : *presses) {
                Press(handler);
                driver_.RunFrames(1);
            }
            driver_.RunFrames(30);
        }
    }

    // Buys one level-1 unit of the cheaper family whose coin button shows; false when none can
    // be bought (no button, or no free slot).
    std::string Buy(bool& bought) {
        bought = false;
        BattleManager* bm = BattleManager::instance;
        game::UIController* ui = game::UIController::instance;
        bool free = false;
        for (game::BattleObj* u : bm->liAllyPosObj) free = free || !u;
        bool dino = Shown(ui->btnSpawnDinoCoin), warrior = Shown(ui->btnSpawnCharCoin);
        if (!free || (!dino && !warrior)) return "";
        bool pickDino = dino && (!warrior || ui->dinoPrice <= ui->charPrice);
        std::string handler = pickDino ? "UIController.OnClickSpawnDinoCoin"
                                       : "UIController.OnClickSpawnCharacterCoin";
        float before = game::GlobalConfig::instance->GetCoin();
        if (!Press(handler)) return handler + " shows but cannot be pressed";
        driver_.RunFrames(1);
        if (std::string err = CloseAds(); !err.empty()) return err;
        if (game::GlobalConfig::instance->GetCoin() >= before && before > 0)
            return handler + " spent no coins";
        bought = true;
        return "";
    }

    std::string Drag(int from, int to) { return DragUnit(driver_, from, to); }

    // Merges one pair of equal units: dinosaurs gather at the front, warriors at the back.
    std::string Merge(bool& merged) {
        merged = false;
        BattleManager* bm = BattleManager::instance;
        const auto& slots = bm->liAllyPosObj;
        int n = static_cast<int>(slots.size());
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                game::BattleObj* a = slots[i];
                game::BattleObj* b = slots[j];
                if (!a || !b || a->detail.charType != b->detail.charType ||
                    a->detail.lv != b->detail.lv || a->detail.lv >= kMaxUnitLevel)
                    continue;
                bool dino = a->detail.charType == game::CharacterType::DINOSAUR;
                int to = dino ? i : j, from = dino ? j : i;
                int lv = a->detail.lv;
                auto type = a->detail.charType;
                if (std::string err = Drag(from, to); !err.empty()) return err;
                game::BattleObj* result = bm->liAllyPosObj[to];
                if (bm->liAllyPosObj[from] || !result || result->detail.lv != lv + 1 ||
                    result->detail.charType != type)
                    return "dragging slot " + std::to_string(from) + " onto slot " +
                           std::to_string(to) + " merged nothing";
                merged = true;
                // A merge to a locked card opens the new-card popup a moment later.
                driver_.RunUntil([] { return false; }, kSettleSeconds);
                return CloseDialogs();
            }
        }
        return "";
    }

    std::string Prepare() {
        if (std::string err = CloseDialogs(); !err.empty()) return err;
        AnswerTutorial();
        if (std::string err = CloseDialogs(); !err.empty()) return err;
        for (int round = 0; round < kMaxBoardRounds; ++round) {
            bool bought = false, merged = false;
            if (std::string err = Buy(bought); !err.empty()) return err;
            if (!bought)
                if (std::string err = Merge(merged); !err.empty()) return err;
            if (!bought && !merged) return "";
        }
        return "the board kept changing for " + std::to_string(kMaxBoardRounds) + " steps";
    }

    std::string Fight(Json& line) {
        BattleManager* bm = BattleManager::instance;
        if (!Press("UIController.OnClickFight")) return "the Fight button cannot be pressed";
        double start = Now();
        bool ended = driver_.RunUntil(
            [] {
                return BattleManager::instance && BattleManager::instance->state == G_STATE::END;
            },
            kBattleSeconds);
        if (!ended) return "the battle did not end within 300 seconds";
        line["result"] = bm->result == game::GAME_RESULT::WIN ? "WIN" : "LOSE";
        line["battleSeconds"] = std::round((Now() - start) * 100) / 100;
        return "";
    }

    std::string LeaveResult() {
        game::UIController* ui = game::UIController::instance;
        game::UIResult* r = ui->uiResult;
        if (!r) return "the HUD has no result screen";
        if (!driver_.RunUntil([r] { return Shown(r); }, kReadySeconds))
            return "the result screen did not open";
        if (std::string err = CloseAds(); !err.empty()) return err;  // the paced interstitial
        platform::LocalAdNetwork* net = InstalledAdNetwork();
        bool left = false;
        if (net && net->IsRewardedVideoAvailable() && Press("UIResult.OnClickClaim")) {
            driver_.RunFrames(1);
            if (std::string err = CloseAds(); !err.empty()) return err;
            left = driver_.RunUntil(Preparing, kReadySeconds);
        }
        if (!left) {
            double delay = 1;
            if (game::RemoteConfig* rc = game::RemoteConfig::instance)
                delay += rc->TimeDelayNoThank;
            if (!driver_.RunUntil([r] { return r->btnNoThank && Shown(r->btnNoThank); }, delay))
                return "the no-thanks button did not appear";
            if (!Press("UIResult.OnClickNoThank")) return "no thanks cannot be pressed";
            if (!driver_.RunUntil(Preparing, kReadySeconds))
                return "the next level was not prepared after the result screen";
        }
        return CloseAds();
    }

    HeadlessDriver& driver_;
    App& app_;
};

}  // namespace

void AddAutoplayCommands(HeadlessDriver& driver, App& app) {
    driver.AddCommand("autoplay", [&driver, &app](const std::vector<std::string>& a) {
        int levels = 0;
        const std::string usage = "autoplay expects N, a number of levels >= 1";
        if (a.size() != 1) return usage;
        auto [p, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), levels);
        if (ec != std::errc() || p != a[0].data() + a[0].size() || levels < 1) return usage;
        Autoplayer player(driver, app);
        for (int i = 0; i < levels; ++i) {
            Json line;
            if (std::string err = player.PlayLevel(line); !err.empty()) return "autoplay: " + err;
            driver.out() << line.dump() << '\n' << std::flush;
        }
        return std::string();
    });
}

}  // namespace app
