// `autoplay N [PLAYER]`: N levels played by the scripted player, one JSON line a level.
#include "app/AutoplayCommands.h"

#include <charconv>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/Autoplayer.h"

namespace app {

namespace {

// The balance as a whole number; a balance past the 64-bit range (it may reach the float's
// top without ClampCoin) prints as the largest one rather than overflow the conversion.
long long WholeCoins(double coins) {
    if (!(coins < 9.2e18)) return std::isnan(coins) ? 0 : LLONG_MAX;
    return static_cast<long long>(coins);
}

}  // namespace

void AddAutoplayCommands(HeadlessDriver& driver, App& app) {
    driver.AddCommand("autoplay", [&driver, &app](const std::vector<std::string>& a) {
        int levels = 0;
        const std::string usage =
            "autoplay expects N, a number of levels >= 1, then optionally a player: sensible, "
            "nomerge or cautious";
        if (a.empty() || a.size() > 2) return usage;
        auto [p, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), levels);
        if (ec != std::errc() || p != a[0].data() + a[0].size() || levels < 1) return usage;
        std::optional<PlayerModel> model = PlayerModel::Sensible;
        if (a.size() == 2) model = ParsePlayerModel(a[1]);
        if (!model) return usage;
        Autoplayer player(driver, app, *model, app.options().seed);
        for (int i = 0; i < levels; ++i) {
            LevelPlay play;
            if (std::string err = player.PlayLevel(play); !err.empty()) return "autoplay: " + err;
            nlohmann::ordered_json line = {{"level", play.level},
                                           {"result", play.won ? "WIN" : "LOSE"},
                                           {"battleSeconds", play.battleSeconds},
                                           {"coins", WholeCoins(play.coins)}};
            driver.Print(line.dump());
        }
        return std::string();
    });
}

}  // namespace app
