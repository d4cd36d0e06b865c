// The events real installs sent, as the report reads them: one JSON object a line, in the
// envelope the game uploads (install_id, seq, session_id, ts_ms, experiments, name, params; the
// last two as objects or as text holding one, as the database keeps them). Only what the report
// needs is kept, in a compact form; repeated (install_id, seq) pairs count once.
//
//   tools::EventReader reader;
//   for (each line) reader.AddLine(line);      // a bad row is counted and named, never fatal
//   tools::EventSet events = reader.Finish();  // sorted by install, then seq
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/EventRow.h"

namespace tools {

enum class EventKind : uint8_t { Other, Level, BattleEnd, AdShow, SessionStart };

struct LiveEvent {
    uint32_t install = 0;      // index into EventSet::installIds
    uint32_t session = 0;      // index into EventSet::sessionIds
    uint32_t experiments = 0;  // index into EventSet::experimentSets
    EventKind kind = EventKind::Other;
    bool won = false;       // battle_end: result WIN
    int32_t level = -1;     // lv_N: level_in_game; battle_end: level
    int32_t tryNumber = 0;  // battle_end: the install's try of that level, 1-based
    // battle_end's economy, when it carries it (older games' events do not): the balance when
    // the try was set up and when the battle ended, and the buy buttons' prices then. The
    // game keeps them as floats.
    bool hasEconomy = false;
    float coinsStart = 0, coinsEnd = 0, dinoPrice = 0, charPrice = 0;
    uint64_t seq = 0;
    int64_t tsMs = 0;
};

// One install's assignments as the envelope names them: experiment id -> variant.
using VariantSet = std::vector<std::pair<std::string, std::string>>;

struct EventSet {
    std::vector<std::string> installIds;
    std::vector<std::string> sessionIds;
    std::vector<VariantSet> experimentSets;  // [0] is the empty set
    std::vector<LiveEvent> events;           // by install, then seq
    int64_t badRows = 0;
    int64_t duplicates = 0;
};

class EventReader {
public:
    EventReader();
    // False, with why in `error`, for a row that is not an event; it is counted and skipped.
    bool AddLine(std::string_view line, std::string& error);
    // Counts a row that could not even be read as a line (an answer cut short).
    void AddBadRow() { ++set_.badRows; }
    EventSet Finish();

private:
    uint32_t Intern(std::unordered_map<std::string, uint32_t>& index,
                    std::vector<std::string>& names, const std::string& name);
    uint32_t InternExperiments(const std::string& canonical, VariantSet variants);
    EventSet set_;
    EventRow row_;  // kept between rows, so their lists keep their room
    RowMembers params_, experiments_;
    std::unordered_map<std::string, uint32_t> installIndex_, sessionIndex_, experimentIndex_;
};

// Reads every file (each one event a line); one logged line per bad row, up to a few, then a
// count. False, with `error`, when a file cannot be read.
bool ReadEventFiles(const std::vector<std::string>& paths, EventReader& reader,
                    std::vector<std::string>& messages, std::string& error);

}  // namespace tools
