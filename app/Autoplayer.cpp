// The scripted player's moves; see Autoplayer.h for what each model does.
#include "app/Autoplayer.h"

#include "app/PlayerActions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/KitSetup.h"
#include "content/ui/HudUI.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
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

using engine::Vector2;
using game::BattleManager;
using game::G_STATE;

constexpr double kReadySeconds = 10;    // for the scene to prepare a level
constexpr double kBattleSeconds = 300;  // a battle that lasts longer counts as stuck
constexpr double kDialogSeconds = 10;   // for the level start's dialogs to close
constexpr double kSettleSeconds = 0.5;  // a dialog's pop-in, the new-card popup's delay
constexpr int kMaxUnitLevel = 10;
constexpr int kRowLength = 5;         // slots 0-4 are the front row
constexpr int kVideosAfterLoss = 2;   // for a unit, when a lost level's coins buy none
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
    return LevelReady() && BattleManager::Get().state == G_STATE::PREPARE && ui &&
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

}  // namespace

std::optional<PlayerModel> ParsePlayerModel(const std::string& name) {
    for (PlayerModel m : AllPlayerModels())
        if (name == PlayerModelName(m)) return m;
    return std::nullopt;
}

const char* PlayerModelName(PlayerModel model) {
    switch (model) {
        case PlayerModel::Sensible:
            return "sensible";
        case PlayerModel::NeverMerge:
            return "nomerge";
        case PlayerModel::Cautious:
            return "cautious";
    }
    return "?";
}

std::vector<PlayerModel> AllPlayerModels() {
    return {PlayerModel::Sensible, PlayerModel::NeverMerge, PlayerModel::Cautious};
}

PlayerStyle StyleForSeed(unsigned seed, int losses) {
    // A 64-bit mix of the seed, so that seeds 1, 2, 3 ... do not share their low bits.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (1 + static_cast<uint64_t>(losses));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    static constexpr float kClose[] = {0, 0.1f, 0.25f, 0.5f};
    return PlayerStyle{.favoursDino = (z & 1) != 0,
                       .closePrices = kClose[(z >> 1) & 3],
                       .highestPairFirst = ((z >> 3) & 1) != 0,
                       .dinosForward = ((z >> 4) & 1) != 0};
}

Autoplayer::Autoplayer(HeadlessDriver& driver, App& app, PlayerModel model, unsigned styleSeed,
                       int losses)
    : driver_(driver),
      app_(app),
      model_(model),
      styleSeed_(styleSeed),
      losses_(losses),
      style_(StyleForSeed(styleSeed, losses)) {}

std::string Autoplayer::PlayLevel(LevelPlay& out) {
    if (!driver_.RunUntil(Preparing, kReadySeconds)) return "no level is being prepared";
    game::GlobalConfig* gc = game::GlobalConfig::instance;
    if (!gc) return "the game's configuration is missing";
    out = LevelPlay{.level = gc->GetLv()};
    if (game::UIController* ui = game::UIController::instance) {
        out.dinoPrice = ui->dinoPrice;
        out.charPrice = ui->charPrice;
    }
    reserve_ = model_ == PlayerModel::Cautious ? std::floor(gc->GetCoin() / 2) : 0;
    std::string err = Prepare();
    double beforeResult = gc->GetCoin();
    if (err.empty()) err = Fight(out);
    if (err.empty()) err = LeaveResult();
    if (!err.empty()) return "level " + std::to_string(out.level) + ": " + err;
    out.coins = gc->GetCoin();
    out.earned = out.coins - beforeResult;
    if (!out.won) style_ = StyleForSeed(styleSeed_, ++losses_);
    videosLeft_ = out.won ? 0 : kVideosAfterLoss;
    return "";
}

double Autoplayer::Now() const {
    return app_.engine().clock().time;
}

// Watches any advertisement that shows to its end and closes it.
std::string Autoplayer::CloseAds() {
    platform::LocalAdNetwork* net = InstalledAdNetwork();
    if (!net || net->showing() == platform::LocalAdShowing::None) return "";
    if (!driver_.RunUntil([net] { return net->secondsLeft() <= 0; }, net->secondsLeft() + 1))
        return "an advertisement could not be closed";
    if (net->showing() != platform::LocalAdShowing::None) net->CloseNow(true);
    driver_.RunFrames(2);  // the reward is decided a yield after the close
    return "";
}

// A press anywhere that lands on no button or unit: above the board, below the HUD's top.
void Autoplayer::Tap() {
    Vector2 p{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.6f};
    engine::Input& input = app_.engine().input();
    input.SetPointer(true, p);
    driver_.RunFrames(1);
    input.SetPointer(false, p);
    driver_.RunFrames(1);
}

// The tutorial waits for presses: the first one on a fresh first level, then one to clear
// the pointing hand and one to clear the panel that follows it.
void Autoplayer::AnswerTutorial() {
    game::Tutorial* tut = game::Tutorial::instance;
    game::GlobalConfig* gc = game::GlobalConfig::instance;
    if (!tut || !gc) return;
    if (engine::PlayerPrefs::GetInt(game::GameDefine::tutorial_step, 0) == 0 && gc->GetLv() == 0)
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

std::string Autoplayer::CloseDialogs() {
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
            PressButton(handler);
            driver_.RunFrames(1);
        }
        driver_.RunFrames(30);
    }
}

// Buys one level-1 unit of the cheaper family whose coin button shows; `bought` stays false
// when none can be bought (no button, no free slot, or the cautious player's reserve).
std::string Autoplayer::Buy(bool& bought) {
    bought = false;
    BattleManager& bm = BattleManager::Get();
    game::UIController& ui = game::UIController::Get();
    bool free = false;
    for (game::BattleObj* u : bm.liAllyPosObj) free = free || !u;
    bool dino = Shown(ui.btnSpawnDinoCoin), warrior = Shown(ui.btnSpawnCharCoin);
    if (!free || (!dino && !warrior)) return "";
    bool pickDino = dino && (!warrior || PicksDino(ui.dinoPrice, ui.charPrice));
    float before = game::GlobalConfig::Get().GetCoin();
    if (before - (pickDino ? ui.dinoPrice : ui.charPrice) < reserve_) return "";
    std::string handler =
        pickDino ? "UIController.OnClickSpawnDinoCoin" : "UIController.OnClickSpawnCharacterCoin";
    if (!PressButton(handler).empty()) return handler + " shows but cannot be pressed";
    driver_.RunFrames(1);
    if (std::string err = CloseAds(); !err.empty()) return err;
    if (game::GlobalConfig::Get().GetCoin() >= before && before > 0)
        return handler + " spent no coins";
    bought = true;
    return "";
}

// After a lost battle the coins may buy nothing: the player watches a video for a unit of the
// family it would buy, at most kVideosAfterLoss times.
std::string Autoplayer::WatchForUnit(bool& got) {
    got = false;
    BattleManager& bm = BattleManager::Get();
    game::UIController& ui = game::UIController::Get();
    platform::LocalAdNetwork* net = InstalledAdNetwork();
    bool free = false;
    for (game::BattleObj* u : bm.liAllyPosObj) free = free || !u;
    bool dino = Shown(ui.btnSpawnDinoAds), warrior = Shown(ui.btnSpawnCharAds);
    if (videosLeft_ <= 0 || !free || (!dino && !warrior) || !net ||
        !net->IsRewardedVideoAvailable())
        return "";
    --videosLeft_;
    bool pickDino = dino && (!warrior || PicksDino(ui.dinoPrice, ui.charPrice));
    std::string handler =
        pickDino ? "UIController.OnClickSpawnDinoAds" : "UIController.OnClickSpawnCharacterAds";
    size_t units = bm.liObjAlly.size();
    if (!PressButton(handler).empty()) return handler + " shows but cannot be pressed";
    driver_.RunFrames(1);
    if (std::string err = CloseAds(); !err.empty()) return err;
    got = bm.liObjAlly.size() > units;
    return "";
}

// The cheaper family, or the favoured one while its price is close to the other's.
bool Autoplayer::PicksDino(float dinoPrice, float charPrice) const {
    float close = 1 + style_.closePrices;
    return style_.favoursDino ? dinoPrice <= charPrice * close : dinoPrice * close < charPrice;
}

// Merges one pair of equal units, the weakest or the strongest pair as the player's style
// has it: dinosaurs gather at the front, warriors at the back.
std::string Autoplayer::Merge(bool& merged) {
    merged = false;
    BattleManager& bm = BattleManager::Get();
    const auto& slots = bm.liAllyPosObj;
    int n = static_cast<int>(slots.size());
    int pickI = -1, pickJ = -1;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            game::BattleObj* a = slots[i];
            game::BattleObj* b = slots[j];
            if (!a || !b || a->detail.charType != b->detail.charType ||
                a->detail.lv != b->detail.lv || a->detail.lv >= kMaxUnitLevel)
                continue;
            int lv = a->detail.lv;
            int picked = pickI < 0 ? 0 : slots[pickI]->detail.lv;
            if (pickI < 0 || (style_.highestPairFirst ? lv > picked : lv < picked)) {
                pickI = i;
                pickJ = j;
            }
        }
    }
    if (pickI < 0) return "";
    game::BattleObj* a = slots[pickI];
    bool dino = a->detail.charType == game::CharacterType::DINOSAUR;
    int to = dino ? pickI : pickJ, from = dino ? pickJ : pickI;
    int lv = a->detail.lv;
    auto type = a->detail.charType;
    if (std::string err = DragUnit(driver_, from, to); !err.empty()) return err;
    game::BattleObj* result = bm.liAllyPosObj[to];
    if (bm.liAllyPosObj[from] || !result || result->detail.lv != lv + 1 ||
        result->detail.charType != type)
        return "dragging slot " + std::to_string(from) + " onto slot " + std::to_string(to) +
               " merged nothing";
    merged = true;
    // A merge to a locked card opens the new-card popup a moment later.
    driver_.RunUntil([] { return false; }, kSettleSeconds);
    return CloseDialogs();
}

// Each dinosaur behind the front row moves to the front row's free slot nearest its column.
std::string Autoplayer::BringDinosForward() {
    BattleManager& bm = BattleManager::Get();
    const auto& slots = bm.liAllyPosObj;
    int n = static_cast<int>(slots.size());
    for (int from = kRowLength; from < n; ++from) {
        game::BattleObj* u = slots[from];
        if (!u || u->detail.charType != game::CharacterType::DINOSAUR) continue;
        int to = -1;
        for (int s = 0; s < kRowLength && s < n; ++s)
            if (!slots[s] &&
                (to < 0 || std::abs(s - from % kRowLength) < std::abs(to - from % kRowLength)))
                to = s;
        if (to < 0) return "";
        if (std::string err = DragUnit(driver_, from, to); !err.empty()) return err;
        if (bm.liAllyPosObj[to] != u)
            return "dragging slot " + std::to_string(from) + " onto the free slot " +
                   std::to_string(to) + " moved nothing";
    }
    return "";
}

std::string Autoplayer::Prepare() {
    if (std::string err = CloseDialogs(); !err.empty()) return err;
    AnswerTutorial();
    if (std::string err = CloseDialogs(); !err.empty()) return err;
    for (int round = 0; round < kMaxBoardRounds; ++round) {
        bool bought = false, merged = false;
        if (std::string err = Buy(bought); !err.empty()) return err;
        if (!bought && model_ != PlayerModel::NeverMerge)
            if (std::string err = Merge(merged); !err.empty()) return err;
        if (!bought && !merged)
            if (std::string err = WatchForUnit(bought); !err.empty()) return err;
        if (!bought && !merged) return style_.dinosForward ? BringDinosForward() : "";
    }
    return "the board kept changing for " + std::to_string(kMaxBoardRounds) + " steps";
}

std::string Autoplayer::Fight(LevelPlay& out) {
    if (!PressButton("UIController.OnClickFight").empty())
        return "the Fight button cannot be pressed";
    double start = Now();
    bool ended =
        driver_.RunUntil([] { return BattleManager::InState(G_STATE::END); }, kBattleSeconds);
    if (!ended) return "the battle did not end within 300 seconds";
    out.won = BattleManager::Get().result == game::GAME_RESULT::WIN;
    out.battleSeconds = std::round((Now() - start) * 100) / 100;
    return "";
}

std::string Autoplayer::LeaveResult() {
    game::UIController& ui = game::UIController::Get();
    game::UIResult* r = ui.uiResult;
    if (!r) return "the HUD has no result screen";
    if (!driver_.RunUntil([r] { return Shown(r); }, kReadySeconds))
        return "the result screen did not open";
    if (std::string err = CloseAds(); !err.empty()) return err;  // the paced interstitial
    platform::LocalAdNetwork* net = InstalledAdNetwork();
    bool left = false;
    if (net && net->IsRewardedVideoAvailable() && PressButton("UIResult.OnClickClaim").empty()) {
        driver_.RunFrames(1);
        if (std::string err = CloseAds(); !err.empty()) return err;
        left = driver_.RunUntil(Preparing, kReadySeconds);
    }
    if (!left) {
        double delay = 1 + game::RemoteConfig::Tuning().TimeDelayNoThank;
        if (!driver_.RunUntil([r] { return r->btnNoThank && Shown(r->btnNoThank); }, delay))
            return "the no-thanks button did not appear";
        if (!PressButton("UIResult.OnClickNoThank").empty()) return "no thanks cannot be pressed";
        if (!driver_.RunUntil(Preparing, kReadySeconds))
            return "the next level was not prepared after the result screen";
    }
    return CloseAds();
}

}  // namespace app
