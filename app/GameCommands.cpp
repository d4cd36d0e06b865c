/*
 * Registers the `until` command and the game's part of each dump. Both read the battle through
 * `BattleManager`, while prices and the saved level come from `GlobalConfig`; a value whose
 * singleton does not exist is dumped as null, or as an empty list for units. A hook run after each
 * frame and the dump field share one flag that remembers whether a battle has ended. `until`
 * advances the game through the driver's `RunUntil`, so the frame budget applies to it too.
 */
#include "app/GameCommands.h"

#include "app/AdsCommands.h"
#include "app/LayoutDump.h"

#include <memory>
#include <optional>

#include "engine/json/Record.h"
#include "game/battle/BattleManager.h"
#include "game/data/GlobalConfig.h"
#include "game/units/Fighter.h"
#include "platform/JsonLinesAnalytics.h"

namespace app {

namespace {

using game::BattleManager;
using game::G_STATE;
using Json = nlohmann::ordered_json;

const char* StateName(G_STATE s) {
    switch (s) {
        case G_STATE::PREPARE:
            return "PREPARE";
        case G_STATE::BATTLE:
            return "BATTLE";
        case G_STATE::END:
            return "END";
    }
    return "?";
}

// Compares with `StateName`, so the words accepted here stay the ones the dump prints, case
// included.
std::optional<G_STATE> ParseState(const std::string& text) {
    for (G_STATE s : {G_STATE::PREPARE, G_STATE::BATTLE, G_STATE::END})
        if (text == StateName(s)) return s;
    return std::nullopt;
}

Json Units(const std::vector<game::BattleObj*>& slots) {
    Json list = Json::array();
    for (size_t i = 0; i < slots.size(); ++i) {
        game::BattleObj* unit = slots[i];
        // Empty slots are left out, which is why each entry carries its index: a unit, a gap and a
        // unit give slots 0 and 2.
        if (!unit) continue;
        int hp = 0, maxHp = 0;
        // A unit that is not a `Fighter` is still listed, with 0 for both hit point values.
        if (auto* fighter = dynamic_cast<game::Fighter*>(unit)) {
            hp = fighter->Hp();
            maxHp = fighter->maxHp;
        }
        Json u;
        u["slot"] = i;
        u["type"] = game::CharacterTypeName(unit->detail.charType);
        u["lv"] = unit->detail.lv;
        u["hp"] = hp;
        u["maxHp"] = maxHp;
        u["dead"] = unit->isDie;
        list.push_back(std::move(u));
    }
    return list;
}

}  // namespace

void AddGameCommands(HeadlessDriver& driver, App& app) {
    // Whether a battle of this run has ended, so "result" reads null before the first one.
    auto battleEnded = std::make_shared<bool>(false);
    // The flag is never cleared, so the last result stays in the dumps once the next level is
    // being prepared. The two lambdas share ownership because they outlive this function.
    app.afterFrame.push_back([battleEnded] {
        if (BattleManager::InState(G_STATE::END)) *battleEnded = true;
    });

    driver.AddCommand("until", [&driver](const std::vector<std::string>& a) -> std::string {
        if (!a.empty() && a[0].rfind("scene=", 0) == 0) return UntilScene(driver, a);
        if (!a.empty() && a[0].rfind("banner=", 0) == 0) return UntilBanner(driver, a);
        const std::string usage = "until expects state=PREPARE|BATTLE|END SECONDS";
        double seconds = 0;
        if (a.size() != 2 || a[0].rfind("state=", 0) != 0 || !ParseNumber(a[1], seconds) ||
            seconds < 0)
            return usage;
        std::optional<G_STATE> wanted = ParseState(a[0].substr(6));
        if (!wanted) return usage;
        long long frames = 0;
        // The frame count itself is not used. The call refuses a duration above the limit for one
        // command, which `RunUntil` would otherwise quietly shorten.
        if (std::string err = FramesForSeconds("until", a[1], frames); !err.empty()) return err;
        G_STATE s = *wanted;
        // Succeeds without running a frame when the phase is already the wanted one.
        bool reached = driver.RunUntil([s] { return BattleManager::InState(s); }, seconds);
        if (!reached)
            return std::string("until: state ") + StateName(s) + " not reached within " + a[1] +
                   " seconds";
        return "";
    });

    driver.AddDumpField([&app, battleEnded](Json& d) {
        BattleManager* bm = BattleManager::instance;
        game::GlobalConfig* gc = game::GlobalConfig::instance;
        d["state"] = bm ? Json(StateName(bm->state)) : Json();
        // A battle can end inside a command (`fight` with a side empty), before any frame.
        bool shown = bm && (*battleEnded || bm->state == G_STATE::END);
        d["result"] = shown ? Json(bm->result == game::GAME_RESULT::WIN ? "WIN" : "LOSE") : Json();
        d["lv"] = bm ? Json(bm->lv) : Json();
        d["savedLv"] = gc ? Json(gc->GetLv()) : Json();
        d["coin"] = bm ? Json(bm->Coin()) : Json();
        d["coinEarn"] = bm ? Json(bm->coinEarn) : Json();
        d["dinoPrice"] = gc ? Json(gc->GetDinoPrice()) : Json();
        d["charPrice"] = gc ? Json(gc->GetCharPrice()) : Json();
        d["allies"] = bm ? Units(bm->liAllyPosObj) : Json::array();
        d["enemies"] = bm ? Units(bm->liEnemyPosObj) : Json::array();
        Json events = Json::array();
        for (const std::string& line : app.analytics().TakeRecent()) {
            Json e;
            // A line that does not parse is kept as a plain string, so no event is lost from the
            // dump.
            events.push_back(engine::ParseJson(line, e) ? e : Json(line));
        }
        d["events"] = std::move(events);
    });
}

}  // namespace app
