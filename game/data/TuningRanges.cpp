// The ranges themselves. Wide enough for any tuning a designer would try, narrow enough that
// no value in them can stall the game (a no-thanks button minutes away), divide by zero (the
// attack price is the divisor of every coin drop) or overflow the coin balance.
#include "game/data/TuningRanges.h"

#include <cfloat>
#include <cmath>

#include "engine/text/Format.h"

namespace game {

namespace {

// Looks up a number's limits by key in one constant table and judges the number against them.
// CheckTuningValue gives the verdict and its reason for a single value, CheckTuningDocument
// applies it to a whole JSON document, and ClampToTuningRange moves a value to the nearest limit
// instead of refusing it. Nothing here keeps state or changes its input.
constexpr double kHour = 3600;
constexpr double kMaxFloat = FLT_MAX;

constexpr TuningRange kRanges[] = {
    {"YSelected", 0, 10, "the lift height of a dragged unit", false},
    {"ZSelected", -10, 10, "the depth offset of a dragged unit", false},
    {"TimeDelayNoThank", 0, 10, "the seconds before the no-thanks button shows", false},
    {"StartCoin", 0, 1e9, "the coins of a first start", true},
    {"Ad_WaitMaxTime", 0, 120, "the seconds an advertisement may take to load", false},
    {"Ad_DelayBeforeFirstFS", 0, kHour, "the seconds before the first interstitial", false},
    {"Ad_DelayBetweenFS", 0, kHour, "the seconds between interstitials", false},
    {"Ad_DelayBetweenRVAndFS", 0, kHour, "the seconds from a rewarded ad to an interstitial",
     false},
    {"Ad_MaxGamesBetweenFS", 0, 1000, "the games between interstitials", true},
    {"atkPrice", 1, 1e12, "the attack price, the divisor of every coin drop", false},
    {"winBonusCoin", 0, 1000, "the coin multiplier after a win", false},
    {"loseBonusCoin", 0, 1000, "the coin multiplier after a loss", false},
    {"lvLimitAtkPrice", 1, 1e6, "the level cap of the attack price", true},
    {"CoinSpawnRatio", 0, 100, "the ratio of the price catch-up", false},
    {"TimeInterIG", 0, 24 * kHour, "the seconds between in-game interstitials", true},
    // Stored values: whole numbers the game wrote, finite and never negative; a price of 0
    // would make units free for good (and every later price worked out from it 0 or NaN).
    {"coin", 0, kMaxFloat, "the coin balance", false},
    {"dinoPrice", 1, kMaxFloat, "the price of a dinosaur", false},
    {"charPrice", 1, kMaxFloat, "the price of a warrior", false},
};

// For messages only; the comparisons use the full double.
std::string Text(double value) {
    return engine::FormatGeneral(static_cast<float>(value));
}

}  // namespace

std::span<const TuningRange> TuningRanges() {
    return kRanges;
}

// The pointer leads into the constant table, so it stays valid for the whole run.
const TuningRange* FindTuningRange(std::string_view key) {
    for (const TuningRange& r : kRanges)
        if (key == r.key) return &r;
    return nullptr;
}

std::optional<TuningFinding> CheckTuningValue(std::string_view key, double value) {
    TuningFinding finding{std::string(key), value, {}};
    const TuningRange* range = FindTuningRange(key);
    // Tested first because NaN compares false with both limits and would pass the range test. It
    // also covers keys without a range.
    if (!std::isfinite(value)) {
        finding.reason = "not a finite number";
    } else if (range && (value < range->min || value > range->max)) {
        finding.reason = std::string("outside ") + Text(range->min) + " to " + Text(range->max) +
                         " for " + range->what;
    } else if (range && range->whole && value != std::floor(value)) {
        finding.reason = std::string("not a whole number for ") + range->what;
    } else {
        return std::nullopt;
    }
    return finding;
}

// A TimeDelayNoThank of 15 gives 10, and infinity gives the maximum of a ranged key. Fractions are
// kept, even for whole-number keys.
double ClampToTuningRange(std::string_view key, double value, double fallback) {
    if (std::isnan(value)) return fallback;
    const TuningRange* range = FindTuningRange(key);
    if (!range) return value;
    return value < range->min ? range->min : value > range->max ? range->max : value;
}

// Walks the table rather than the document, so findings come in table order, absent keys are
// skipped and keys without a range go unmentioned. A document that is not an object gives no
// findings.
std::vector<TuningFinding> CheckTuningDocument(const engine::json::Json& document) {
    std::vector<TuningFinding> findings;
    if (!document.is_object()) return findings;
    for (const TuningRange& range : kRanges) {
        auto it = document.find(range.key);
        if (it == document.end()) continue;
        if (!it->is_number()) {
            // NAN stands in because there is no number to report.
            findings.push_back({range.key, NAN, "not a number"});
            continue;
        }
        if (auto f = CheckTuningValue(range.key, it->get<double>())) findings.push_back(*f);
    }
    return findings;
}

}  // namespace game
