// The level design's load rules. Each rule that drops entries reports once per list, at the
// first entry it dropped, with the count: ten thousand bad entries make one line, not ten
// thousand.
#include "game/data/LvDesignRules.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/json/Record.h"
#include "engine/log/Log.h"
#include "game/data/Util.h"

namespace game {

namespace {

std::string Indexed(const std::string& list, size_t i) {
    return list + "[" + std::to_string(i) + "]";
}

// Entries one rule dropped from one list: the first place and how many.
struct Dropped {
    // Empty until the first drop, so it also tells the reports below whether the rule dropped
    // anything.
    std::optional<std::string> firstPlace;
    std::string firstDetail;
    size_t count = 0;

    void Add(std::string place, std::string detail) {
        if (!firstPlace) {
            firstPlace = std::move(place);
            firstDetail = std::move(detail);
        }
        ++count;
    }
};

// Expects a count that includes the entry already named: 1 adds nothing, 3 adds " (3 entries of
// this list in all)".
std::string MoreText(size_t count) {
    if (count <= 1) return "";
    return " (" + std::to_string(count) + " entries of this list in all)";
}

// Legal but suspicious: a level far harder or far easier than both of its neighbours.
void CompareStrengths(const ConfigLvDesign& design, const LvDesignBoard& board,
                      std::vector<LvDesignFinding>& findings);

}  // namespace

// Independent of playable(): a design whose bad entries were dropped has errors and can still be
// played, while warnings alone give false.
bool LvDesignCheck::HasErrors() const {
    for (const LvDesignFinding& f : findings)
        if (f.severity == FindingSeverity::Error) return true;
    return false;
}

// One board for the whole program, built on the first call and handed out by mutable reference.
// What the app sets on it applies to later checks that use the default argument, not to copies
// taken earlier.
LvDesignBoard& GameBoard() {
    static LvDesignBoard board;
    return board;
}

// An entry passes the template or level rule, then the slot range, then the slot's occupancy, and
// stops at the first that refuses it. Kept entries stay in input order. With 15 slots, valid units
// at slots 3, 15 and 3 leave one unit: the second is outside 0 to 14 and the third finds slot 3
// taken.
std::vector<BObjData> CleanFormation(const std::vector<BObjData>& units, bool enemySide,
                                     const std::string& place, const LvDesignBoard& board,
                                     std::vector<LvDesignFinding>& findings) {
    // The enemy occupancy list is sized by the ally slots, so an enemy slot must fit both.
    int slots = enemySide ? std::min(board.enemySlots, board.allySlots) : board.allySlots;
    const char* side = enemySide ? "enemy" : "ally";
    std::vector<BObjData> kept;
    // One flag per slot. A negative slot count is raised to 0 first, as the cast would turn it
    // into an enormous size.
    std::vector<bool> taken(static_cast<size_t>(std::max(slots, 0)), false);
    Dropped noTemplate, outside, shared;
    for (size_t i = 0; i < units.size(); ++i) {
        const BObjData& unit = units[i];
        std::string at = Indexed(place, i);
        if (board.hasTemplate) {
            std::string name = Util::GetPrefixByType(unit.type) + std::to_string(unit.lv);
            if (!board.hasTemplate(name)) {
                noTemplate.Add(at + ".lv", "there is no unit template " + name);
                continue;
            }
        } else if (unit.lv < 1 || unit.lv > board.unitLevels) {
            noTemplate.Add(at + ".lv", "unit level " + std::to_string(unit.lv) +
                                           " is outside 1 to " + std::to_string(board.unitLevels));
            continue;
        }
        // A warning does not drop the entry, so there is no continue here and each such entry gets
        // its own finding.
        if (unit.type != "DINOSAUR" && unit.type != "CHARACTER")
            findings.push_back({FindingSeverity::Warning, at + ".type",
                                "the family \"" + unit.type +
                                    "\" is neither DINOSAUR nor CHARACTER; it plays as a warrior"});
        // Has to come before the occupancy test, because taken[] does not check its index.
        if (unit.posIndex < 0 || unit.posIndex >= slots) {
            outside.Add(at + ".posIndex", "slot " + std::to_string(unit.posIndex) +
                                              " is not on the " + side + " side (0 to " +
                                              std::to_string(slots - 1) + ")");
            continue;
        }
        if (taken[unit.posIndex]) {
            shared.Add(at + ".posIndex",
                       "slot " + std::to_string(unit.posIndex) + " is taken by an earlier entry");
            continue;
        }
        // Marked only for a kept unit, so an entry dropped by an earlier rule leaves its slot free
        // for a later one.
        taken[unit.posIndex] = true;
        kept.push_back(unit);
    }
    auto report = [&](const Dropped& d) {
        if (!d.firstPlace) return;
        findings.push_back({FindingSeverity::Error, *d.firstPlace,
                            d.firstDetail + "; the entry is dropped" + MoreText(d.count)});
    };
    report(noTemplate);
    report(outside);
    if (shared.firstPlace) {
        // One line for the list: the first of each slot plays, the rest are dropped.
        findings.push_back({FindingSeverity::Error, place,
                            std::to_string(units.size()) + " " + side + " entries for " +
                                std::to_string(slots) + " slots: " + std::to_string(shared.count) +
                                " share a slot with an earlier entry (first at " +
                                *shared.firstPlace +
                                ") and are dropped; the first entry of each slot plays"});
    }
    return kept;
}

LvDesignCheck CheckLvDesign(ConfigLvDesign design, const LvDesignBoard& board) {
    LvDesignCheck check;
    if (design.liLvData.empty())
        check.findings.push_back(
            {FindingSeverity::Error, "liLvData", "the design has no level to play"});
    for (size_t i = 0; i < design.liLvData.size(); ++i) {
        LvData& level = design.liLvData[i];
        std::string at = Indexed("liLvData", i);
        // The cleaned lists replace the originals before the tests below, so a level whose enemies
        // were all dropped also gets the no-enemy warning.
        level.liAOData =
            CleanFormation(level.liAOData, false, at + ".liAOData", board, check.findings);
        level.liEOData =
            CleanFormation(level.liEOData, true, at + ".liEOData", board, check.findings);
        // Legal but surely not meant. The end check looks at the allies first, so an empty
        // board on both sides is a loss, not a win.
        if (level.liEOData.empty())
            check.findings.push_back({FindingSeverity::Warning, at + ".liEOData",
                                      "the level has no enemy to fight; its fight ends at once, "
                                      "won with any unit on the player's board, lost with none"});
        if (level.lvInfo != 0 && level.lvInfo != 1 && level.lvInfo != 2)
            check.findings.push_back({FindingSeverity::Warning, at + ".lvInfo",
                                      "the marker " + std::to_string(level.lvInfo) +
                                          " shows no icon (1 a battle, 2 a boss, 0 none)"});
    }
    // Runs after the loop so that only enemies that survived the cleaning count, and before the
    // move that takes the levels out of design.
    CompareStrengths(design, board, check.findings);
    check.design = std::move(design);
    return check;
}

// An enemy of 100 hit points and 10 damage and one of 50 and 5 give 150 * 15 = 2250. Since both
// sums grow, twice as many of the same units give four times the strength. A unit without stats
// adds nothing, and without unitStats the result is 0.
double EnemyStrength(const LvData& level, const LvDesignBoard& board) {
    double hp = 0, atk = 0;
    for (const BObjData& unit : level.liEOData) {
        double h = 0, a = 0;
        if (board.unitStats && board.unitStats(unit, h, a)) {
            hp += h;
            atk += a;
        }
    }
    return hp * atk;
}

namespace {

void CompareStrengths(const ConfigLvDesign& design, const LvDesignBoard& board,
                      std::vector<LvDesignFinding>& findings) {
    if (!board.unitStats || design.liLvData.size() < 2) return;
    std::vector<double> strength;
    for (const LvData& level : design.liLvData) strength.push_back(EnemyStrength(level, board));
    auto times = [](double a, double b) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", b > 0 ? a / b : 0.0);
        return std::string(buf);
    };
    for (size_t i = 0; i < strength.size(); ++i) {
        double s = strength[i];
        if (s <= 0) continue;  // no enemy: reported above
        // Minus one means no neighbour yet; the first one found sets both. The first and last
        // levels have one neighbour, so lo and hi are equal there.
        double lo = -1, hi = -1;
        for (size_t j : {i - 1, i + 1}) {
            if (j >= strength.size()) continue;  // i - 1 wraps round for the first level
            lo = lo < 0 ? strength[j] : std::min(lo, strength[j]);
            hi = hi < 0 ? strength[j] : std::max(hi, strength[j]);
        }
        std::string at = Indexed("liLvData", i) + ".liEOData";
        // With neighbours of 100 and 200, a level is flagged above 800 or below 25; exactly 800 or
        // 25 passes. A neighbour of strength 0 makes lo 0, which rules out the weaker warning,
        // while hi still comes from the other one.
        if (hi > 0 && s > kStrengthRatio * hi)
            findings.push_back({FindingSeverity::Warning, at,
                                "the enemies are " + times(s, hi) +
                                    " times as strong as the stronger neighbouring level's"});
        else if (lo > 0 && s * kStrengthRatio < lo)
            findings.push_back({FindingSeverity::Warning, at,
                                "the enemies are " + times(s, lo) +
                                    " times as strong as the weaker neighbouring level's"});
    }
}

}  // namespace

LvDesignCheck LoadLvDesign(std::string_view text, const LvDesignBoard& board) {
    ConfigLvDesign design;
    std::vector<LvDesignFinding> readFindings;
    std::vector<engine::JsonDuplicateKey> duplicates;
    bool parsed = false;
    {
        // The reader calls below are given no list to write to; what they report is read back from
        // this object, so it is declared before them and its issues are copied out before the
        // block ends.
        engine::json::RecordIssues issues;
        engine::json::Json doc;
        engine::JsonError error;
        if (engine::ParseOutsideJson(text, doc, error, {}, &duplicates))
            parsed = engine::FromJsonValue(doc, design);
        else
            engine::json::ReportUnparsed(engine::json::TypeName<ConfigLvDesign>(), error.Text());
        for (const auto& issue : issues.issues())
            readFindings.push_back({FindingSeverity::Error, issue.place, issue.message});
    }
    for (const engine::JsonDuplicateKey& d : duplicates)
        readFindings.push_back({FindingSeverity::Warning, d.place, d.Message()});
    // The rules are not run on a document that could not be read, so its unfilled design does not
    // add a second finding about having no level.
    if (!parsed) {
        LvDesignCheck check;
        if (readFindings.empty())
            readFindings.push_back({FindingSeverity::Error, "", "the document is not an object"});
        check.findings = std::move(readFindings);
        return check;
    }
    LvDesignCheck check = CheckLvDesign(std::move(design), board);
    // Reading problems go in front, so they are the first to be logged when LogFindings cuts the
    // list short.
    check.findings.insert(check.findings.begin(), readFindings.begin(), readFindings.end());
    return check;
}

void LogFindings(const std::string& source, const std::vector<LvDesignFinding>& findings,
                 size_t maxLines) {
    size_t shown = 0;
    for (const LvDesignFinding& f : findings) {
        // With 25 findings and the default limit of 20, twenty lines are followed by "5 more
        // findings not shown"; exactly 20 findings add no such line.
        if (shown == maxLines) {
            engine::Log::Error(source + ": " + std::to_string(findings.size() - shown) +
                               " more findings not shown");
            return;
        }
        std::string line = source + ": " + (f.place.empty() ? "" : f.place + ": ") + f.message;
        if (f.severity == FindingSeverity::Error)
            engine::Log::Error(line);
        else
            engine::Log::Warning(line);
        ++shown;
    }
}

}  // namespace game
