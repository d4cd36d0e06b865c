// The level design's load rules. Each rule that drops entries reports once per list, at the
// first entry it dropped, with the count: ten thousand bad entries make one line, not ten
// thousand.
#include "game/data/LvDesignRules.h"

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

std::string MoreText(size_t count) {
    if (count <= 1) return "";
    return " (" + std::to_string(count) + " entries of this list in all)";
}

}  // namespace

bool LvDesignCheck::HasErrors() const {
    for (const LvDesignFinding& f : findings)
        if (f.severity == FindingSeverity::Error) return true;
    return false;
}

LvDesignBoard& GameBoard() {
    static LvDesignBoard board;
    return board;
}

std::vector<BObjData> CleanFormation(const std::vector<BObjData>& units, bool enemySide,
                                     const std::string& place, const LvDesignBoard& board,
                                     std::vector<LvDesignFinding>& findings) {
    // The enemy occupancy list is sized by the ally slots, so an enemy slot must fit both.
    int slots = enemySide ? std::min(board.enemySlots, board.allySlots) : board.allySlots;
    const char* side = enemySide ? "enemy" : "ally";
    std::vector<BObjData> kept;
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
        }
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
        level.liAOData =
            CleanFormation(level.liAOData, false, at + ".liAOData", board, check.findings);
        level.liEOData =
            CleanFormation(level.liEOData, true, at + ".liEOData", board, check.findings);
        if (level.liEOData.empty())
            check.findings.push_back({FindingSeverity::Warning, at + ".liEOData",
                                      "the level has no enemy to fight; its fight is won at once"});
    }
    check.design = std::move(design);
    return check;
}

LvDesignCheck LoadLvDesign(std::string_view text, const LvDesignBoard& board) {
    ConfigLvDesign design;
    std::vector<LvDesignFinding> readFindings;
    bool parsed = false;
    {
        engine::json::RecordIssues issues;
        parsed = engine::FromJson(text, design);
        for (const auto& issue : issues.issues())
            readFindings.push_back({FindingSeverity::Error, issue.place, issue.message});
    }
    if (!parsed) {
        LvDesignCheck check;
        if (readFindings.empty())
            readFindings.push_back({FindingSeverity::Error, "", "the document is not an object"});
        check.findings = std::move(readFindings);
        return check;
    }
    LvDesignCheck check = CheckLvDesign(std::move(design), board);
    check.findings.insert(check.findings.begin(), readFindings.begin(), readFindings.end());
    return check;
}

void LogFindings(const std::string& source, const std::vector<LvDesignFinding>& findings,
                 size_t maxLines) {
    size_t shown = 0;
    for (const LvDesignFinding& f : findings) {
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
