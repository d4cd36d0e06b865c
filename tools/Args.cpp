/*
 * Turns command-line words into bounded numbers, level spans, seed and player lists and ranges,
 * refusing a word instead of using part of it. The whole numbers go through ParseInt, which
 * applies the caller's limits. Level spans and ranges write their results only on success, whereas
 * the list parsers clear theirs first and may leave it partly filled on failure, so callers must
 * check the answer before using it.
 */
#include "tools/Args.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/text/ParseNumber.h"

namespace tools {

std::optional<int> ParseInt(const std::string& text, int min, int max) {
    int v = 0;
    if (!engine::ParseWholeNumber(text, v) || v < min || v > max) return std::nullopt;
    return v;
}

bool ParseLevels(const std::string& text, int& first, int& last) {
    size_t dash = text.find('-');
    if (dash == std::string::npos) {
        auto n = ParseInt(text, 1, 100000);
        if (!n) return false;
        // A lone number is a count while levels start at 0: "5" gives 0 to 4.
        first = 0;
        last = *n - 1;
        return true;
    }
    auto a = ParseInt(text.substr(0, dash), 0, 100000);
    auto b = ParseInt(text.substr(dash + 1), 0, 100000);
    if (!a || !b || *a > *b) return false;
    first = *a;
    last = *b;
    return true;
}

bool ParseSeeds(const std::string& text, std::vector<unsigned>& out) {
    out.clear();
    if (text.find(',') == std::string::npos) {
        auto n = ParseInt(text, 1, 10000);
        if (!n) return false;
        for (int i = 1; i <= *n; ++i) out.push_back(static_cast<unsigned>(i));
        return true;
    }
    // A comma changes the meaning: "5" is seeds 1 to 5, but "5," is seed 5 alone.
    std::stringstream in(text);
    for (std::string word; std::getline(in, word, ',');) {
        auto v = ParseInt(word, 0, 2147483647);
        if (!v) return false;
        out.push_back(static_cast<unsigned>(*v));
    }
    return !out.empty();
}

bool ParsePlayers(const std::string& text, std::vector<app::PlayerModel>& out) {
    out.clear();
    std::stringstream in(text);
    for (std::string word; std::getline(in, word, ',');) {
        auto m = app::ParsePlayerModel(word);
        if (!m) return false;
        out.push_back(*m);
    }
    return !out.empty();
}

bool ParseRange(const std::string& text, double min, double max, Range& out) {
    // The search starts at 1 so that a leading minus stays with the low number: "-5-10" gives -5
    // and 10.
    size_t dash = text.find('-', 1);
    if (dash == std::string::npos) return false;
    double lo = 0, hi = 0;
    const char* b = text.data();
    auto r1 = std::from_chars(b, b + dash, lo);
    auto r2 = std::from_chars(b + dash + 1, b + text.size(), hi);
    // The pointer checks require each half to be read to its end, so "80x-95" fails. from_chars
    // also accepts "inf" and "nan", and a NaN would slip through the comparisons, hence isfinite.
    if (r1.ec != std::errc() || r1.ptr != b + dash || r2.ec != std::errc() ||
        r2.ptr != b + text.size() || !std::isfinite(lo) || !std::isfinite(hi) || lo > hi ||
        lo < min || hi > max)
        return false;
    out = {lo, hi};
    return true;
}

}  // namespace tools
