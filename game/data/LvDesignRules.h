// The load-time rules of a level design, in one place: what a design must hold before the game
// plays it. A check returns its findings as data and the cleaned design, which keeps at most
// one unit per slot (the first entry for it) and drops entries the board cannot place. The
// game's loader logs the findings and plays the cleaned design; the design checker prints
// them. New rules go here, so both agree.
//
//   LvDesignCheck check = LoadLvDesign(text, board);
//   for (const LvDesignFinding& f : check.findings) ...  // f.place: "liLvData[12].liEOData[3]"
//   if (check.playable()) play(check.design);
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/AllyData.h"
#include "game/data/ConfigLvDesign.h"

namespace game {

enum class FindingSeverity { Error, Warning };

struct LvDesignFinding {
    FindingSeverity severity = FindingSeverity::Error;
    // Where in the document: "liLvData[12].liEOData[3].posIndex"; "" for the whole document.
    std::string place;
    std::string message;
};

// What the board offers the design.
struct LvDesignBoard {
    int allySlots = 15;
    int enemySlots = 15;
    // True when a unit template of this name ("DinoLv3") exists; empty: unit levels are
    // checked against 1 to unitLevels instead.
    std::function<bool(const std::string& templateName)> hasTemplate;
    int unitLevels = 10;
    // Hit points and damage of a unit from its card; empty: level strengths are not compared.
    std::function<bool(const BObjData& unit, double& hp, double& atk)> unitStats;
};

// A level's enemy strength: the sum of its enemies' hit points times the sum of their damage
// (a side lasts as its hit points over the other side's damage). Levels whose strength is more
// than kStrengthRatio times both neighbours', or less than a kStrengthRatio-th of both, are
// flagged.
inline constexpr double kStrengthRatio = 4;
double EnemyStrength(const LvData& level, const LvDesignBoard& board);

struct LvDesignCheck {
    ConfigLvDesign design;  // cleaned: what the game plays
    std::vector<LvDesignFinding> findings;

    // At least one level to play.
    bool playable() const { return !design.liLvData.empty(); }
    bool HasErrors() const;
};

// The board the game's loader checks against; the app fills in the template check once the
// templates are registered.
LvDesignBoard& GameBoard();

// Checks a parsed design and cleans it.
LvDesignCheck CheckLvDesign(ConfigLvDesign design, const LvDesignBoard& board = GameBoard());
// Parses a document (within the outside-data limits) and checks it; a document that does not
// parse, or whose values have the wrong types, gives findings too.
LvDesignCheck LoadLvDesign(std::string_view text, const LvDesignBoard& board = GameBoard());

// The same rules for one ally formation (a level's preset or the saved one): the cleaned list,
// findings placed under `place` ("liLvData[3].liAOData", "AllyData.liAOData").
std::vector<BObjData> CleanFormation(const std::vector<BObjData>& units, bool enemySide,
                                     const std::string& place, const LvDesignBoard& board,
                                     std::vector<LvDesignFinding>& findings);

// Logs findings, at most `maxLines` of them and then how many more there were, each line
// prefixed with `source` ("the remote level design").
void LogFindings(const std::string& source, const std::vector<LvDesignFinding>& findings,
                 size_t maxLines = 20);

}  // namespace game
