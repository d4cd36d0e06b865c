/*
 * Turns simulator rows into comma-separated text and back. The header, the writer and the reader
 * must change together, because cells are found by position and not by column name.
 */
#include "tools/SimRows.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace tools {

const char* CsvHeader() {
    return "level,player,seed,tries,first_result,battle_seconds,coins_after,cleared,coins_earned,"
           "dino_price,char_price";
}

// Rounding makes a round trip inexact: 12.346 s is written as 12.35, and 1234.6 coins as 1235.
std::string CsvLine(const LevelRow& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%d,%s,%u,%d,%s,%.2f,%.0f,%d,%.0f,%.0f,%.0f", r.level,
                  r.player.c_str(), r.seed, r.tries, r.firstWon ? "WIN" : "LOSE", r.battleSeconds,
                  r.coinsAfter, r.cleared ? 1 : 0, r.coinsEarned, r.dinoPrice, r.charPrice);
    return buf;
}

std::optional<LevelRow> ParseCsvLine(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
    if (cells.size() != 8 && cells.size() != 11) return std::nullopt;
    LevelRow r;
    // The number conversions throw on text that is no number or is out of range, which rejects the
    // whole line. The header line is refused this way at its first cell.
    try {
        size_t used = 0;
        r.level = std::stoi(cells[0], &used);
        r.player = cells[1];
        r.seed = static_cast<unsigned>(std::stoul(cells[2]));
        r.tries = std::stoi(cells[3]);
        if (cells[4] != "WIN" && cells[4] != "LOSE") return std::nullopt;
        r.firstWon = cells[4] == "WIN";
        r.battleSeconds = std::stod(cells[5]);
        r.coinsAfter = std::stod(cells[6]);
        r.cleared = cells[7] == "1";
        if (cells.size() == 11) {
            r.coinsEarned = std::stod(cells[8]);
            r.dinoPrice = std::stod(cells[9]);
            r.charPrice = std::stod(cells[10]);
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // stod also accepts words such as "nan" and "inf", so finiteness needs its own check; a NaN
    // would break the ordering that the sort in Median relies on.
    if (r.player.empty() || !std::isfinite(r.battleSeconds) || !std::isfinite(r.coinsAfter) ||
        !std::isfinite(r.coinsEarned) || !std::isfinite(r.dinoPrice) || !std::isfinite(r.charPrice))
        return std::nullopt;
    return r;
}

void WriteCsv(std::ostream& out, const std::vector<LevelRow>& rows) {
    out << CsvHeader() << '\n';
    for (const LevelRow& r : rows) out << CsvLine(r) << '\n';
}

}  // namespace tools
