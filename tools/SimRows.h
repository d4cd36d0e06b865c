// One row of the simulator's results: how one player model with one seed got through one level,
// and the CSV the rows are written as.
//
//   level,player,seed,tries,first_result,battle_seconds,coins_after,cleared,coins_earned,
//   dino_price,char_price
//
// `tries` counts battles up to the first win (the try limit when the level was never won),
// `first_result` and `battle_seconds` are those of the first try, `coins_after` the saved balance
// once the last try's result screen was left, `coins_earned` what the result screens of all
// its tries paid, the prices those of the two buy buttons when the level first started. Rows
// of the first eight columns alone (older files) read with the last three 0.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

struct LevelRow {
    int level = 0;  // 0-based index into liLvData
    std::string player;
    unsigned seed = 0;
    int tries = 0;
    bool firstWon = false;
    double battleSeconds = 0;
    double coinsAfter = 0;
    bool cleared = false;  // won within the try limit
    double coinsEarned = 0;
    double dinoPrice = 0, charPrice = 0;
};

const char* CsvHeader();
std::string CsvLine(const LevelRow& row);
std::optional<LevelRow> ParseCsvLine(const std::string& line);
void WriteCsv(std::ostream& out, const std::vector<LevelRow>& rows);

}  // namespace tools
