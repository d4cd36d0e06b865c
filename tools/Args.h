// Command-line words of the tools: options with values, level ranges, lists of seeds and
// players, and number ranges such as 80-95.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ArgReader.h"
#include "app/Autoplayer.h"

namespace tools {

struct Range {
    double low = 0, high = 0;
};

std::optional<int> ParseInt(const std::string& text, int min, int max);
// "A-B" (both inclusive) or "N" (the first N levels, 0 to N-1).
bool ParseLevels(const std::string& text, int& first, int& last);
// "N" (seeds 1 to N) or "A,B,C".
bool ParseSeeds(const std::string& text, std::vector<unsigned>& out);
bool ParsePlayers(const std::string& text, std::vector<app::PlayerModel>& out);
// "LOW-HIGH" with LOW <= HIGH, both within [min, max].
bool ParseRange(const std::string& text, double min, double max, Range& out);

// The command-line walker the game's options use too.
using app::ArgReader;

}  // namespace tools
