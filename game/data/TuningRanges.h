// The sensible range of every number the game plays with that comes from outside: the tuning
// values (remote or cached) and the stored coin balance and prices. A value that is not finite
// or falls outside its range is refused where it enters, and the default or the last good
// value is used. The checks return findings as data, so a designer tool can check a whole
// document with the same rules the game applies:
//
//   for (const game::TuningFinding& f : game::CheckTuningDocument(json)) report(f.key, f.reason);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Record.h"

namespace game {

struct TuningRange {
    const char* key;  // the remote key (the field name), or the stored key
    double min;
    double max;
    const char* what;  // what the number is, for messages
    bool whole;        // an integer setting
};

struct TuningFinding {
    std::string key;
    double value = 0;
    std::string reason;
};

// Every ranged key, tuning values first, then the stored ones ("coin", "dinoPrice",
// "charPrice").
std::span<const TuningRange> TuningRanges();
// Null for a key without a range (texts, switches, level thresholds).
const TuningRange* FindTuningRange(std::string_view key);
// A finding when `value` is not finite or outside its key's range; none for a good value or a
// key without a range that is finite.
std::optional<TuningFinding> CheckTuningValue(std::string_view key, double value);
// The value clamped into its key's range (NaN gives `fallback`); keys without a range pass.
double ClampToTuningRange(std::string_view key, double value, double fallback);
// Every ranged key of a document of key -> value (a remote configuration document): a number
// out of range, or a value that is not a number at all.
std::vector<TuningFinding> CheckTuningDocument(const engine::json::Json& document);

}  // namespace game
