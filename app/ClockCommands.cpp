// The `clock` command and the cards and daily-gift dump fields.
#include "app/ClockCommands.h"

#include "engine/text/DateTime.h"
#include "game/data/GlobalConfig.h"
#include "game/data/Util.h"
#include "game/ui/DailyGift.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// Keeps the order of the given list. Starting from an empty array rather than a default value
// makes a family with nothing unlocked print as [] and not as null.
Json UnlockedIds(const std::vector<game::Card>& cards) {
    Json ids = Json::array();
    for (const game::Card& card : cards)
        if (game::Util::IsUnlock(card.type, card.id)) ids.push_back(card.id);
    return ids;
}

}  // namespace

void AddClockCommands(HeadlessDriver& driver, App& /*app*/) {
    driver.AddCommand("clock", [](const std::vector<std::string>& a) -> std::string {
        double seconds = 0;
        // The length test comes first, so a[0][0] is read only when there is a sign and something
        // after it. ParseNumber accepts a minus, so "+-5" parses as -5 and is turned down by the
        // last test.
        if (a.size() != 1 || a[0].size() < 2 || a[0][0] != '+' ||
            !ParseNumber(a[0].substr(1), seconds) || seconds < 0)
            return "clock expects +SECONDS (a number of seconds to move the device clock on)";
        // The clock would stop at the last supported date and the move be lost in silence.
        engine::DateTime now = engine::DeviceClock::Now();
        if (seconds > (engine::DateTime::MaxValue() - now).TotalSeconds())
            return "clock: +" + a[0].substr(1) + " seconds goes past " +
                   engine::DateTime::MaxValue().ToString() + ", the last supported date";
        engine::DeviceClock::Advance(seconds);
        return "";
    });

    driver.AddDumpField([](Json& d) {
        game::GlobalConfig* gc = game::GlobalConfig::instance;
        Json cards;
        // Without a GlobalConfig both families are still written, as empty arrays, so a reader of
        // the dump finds the same keys before the game's data exists.
        cards["DINOSAUR"] = gc ? UnlockedIds(gc->liDinoCard) : Json::array();
        cards["CHARACTER"] = gc ? UnlockedIds(gc->liCharCard) : Json::array();
        d["cards"] = std::move(cards);
        Json gift;
        gift["number"] = game::GlobalConfig::GetDailyGiftNumber();
        gift["date"] = game::GlobalConfig::GetDailyGiftDate();
        gift["activeDay"] = game::DailyGift::GetActiveDay();
        gift["now"] = engine::DeviceClock::Now().ToString();
        d["dailyGift"] = std::move(gift);
    });
}

}  // namespace app
