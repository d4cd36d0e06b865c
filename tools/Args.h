// Command-line words of the tools: options with values, level ranges, lists of seeds and
// players, and number ranges such as 80-95.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// Walks argv: options (`--name value`) and positional words.
class ArgReader {
public:
    explicit ArgReader(std::vector<std::string> args) : args_(std::move(args)) {}
    bool Done() const { return i_ >= args_.size(); }
    const std::string& Peek() const { return args_[i_]; }
    std::string Next() { return args_[i_++]; }
    // The value after an option; false with `error` set when it is missing.
    bool Value(const std::string& option, std::string& out, std::string& error);

private:
    std::vector<std::string> args_;
    size_t i_ = 0;
};

}  // namespace tools
