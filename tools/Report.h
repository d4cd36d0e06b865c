// The simulator's and the tuner's report: one HTML page that opens from disk with no network,
// its charts inline SVG (see Plot.h). For each run (one for `sim`, "before" and "after" for
// `tune`) and player: first-try win rate per level, tries per level, battle length per level,
// and the coin balance per level on a log scale, with a summary table above them; then for each
// player the economy of the last run: coins earned, prices and coins after each level.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "game/data/ConfigLvDesign.h"
#include "tools/Plot.h"
#include "tools/SimRows.h"

namespace tools {

struct RunSet {
    std::string label;  // empty for a single run
    std::vector<LevelRow> rows;
    game::ConfigLvDesign design;
};

struct Target {                            // ranges drawn on the charts; a high of 0 draws none
    double normalLow = 0, normalHigh = 0;  // first-try win rate, 0..1
    double bossLow = 0, bossHigh = 0;
    double battleLow = 0, battleHigh = 0;  // median battle seconds
    int maxTries = 0;
};

struct ReportInput {
    std::string title;
    std::vector<std::string> notes;  // paragraphs of plain text
    std::vector<std::string> players;
    int firstLevel = 0;
    std::vector<RunSet> runs;
    Target target;
    std::vector<std::string> changes;  // lines of plain text, shown as a list
};

// Writes the page; false with `error` when it cannot be drawn or written.
bool WriteReport(const ReportInput& input, const std::string& path, std::string& error);

std::string HtmlEscape(const std::string& text);
// The page's head, style and title: every report of the tools looks the same.
std::string PageStart(const std::string& title);
// The charts, the page's end, and the whole page written to `path`; false with `error` when a
// chart cannot be drawn or the file cannot be written.
bool FinishPage(std::ostringstream& page, const std::vector<Chart>& charts, const std::string& path,
                std::string& error);

}  // namespace tools
