/*
 * Reads a population file into shares that add up to 1, deals a run's seeds out to the models by
 * those shares, and writes a population back as text. Dealing counts on scaled shares, so a
 * population built without ParsePopulation must already add up to 1.
 */
#include "tools/Population.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/json/OutsideJson.h"

namespace tools {

using engine::json::Json;

// `out` is cleared first and filled entry by entry, so on false it may hold some entries with
// their shares unscaled.
bool ParsePopulation(const std::string& text, Population& out, std::string& error) {
    Json doc;
    engine::JsonError e;
    out = Population{};
    if (!engine::ParseOutsideJson(text, doc, e) || !doc.is_object() ||
        !doc.contains("population") || !doc["population"].is_array()) {
        error = "a population file is a JSON object with a \"population\" array";
        return false;
    }
    double total = 0;
    for (const Json& p : doc["population"]) {
        auto model = p.is_object() && p.contains("player") && p["player"].is_string()
                         ? app::ParsePlayerModel(p["player"].get<std::string>())
                         : std::nullopt;
        if (!model || !p.contains("share") || !p["share"].is_number() ||
            !std::isfinite(p["share"].get<double>()) || p["share"].get<double>() < 0) {
            error =
                "each entry of \"population\" is {\"player\": sensible, nomerge or cautious, "
                "\"share\": a number from 0}";
            return false;
        }
        for (const PopulationShare& s : out.shares)
            if (s.player == *model) {
                error =
                    std::string("the player ") + app::PlayerModelName(*model) + " is named twice";
                return false;
            }
        out.shares.push_back({*model, p["share"].get<double>()});
        total += out.shares.back().share;
    }
    if (total <= 0) {
        error = "the shares add up to nothing";
        return false;
    }
    // The total is above 0 here, so the division is defined: shares of 1, 1 and 2 become 0.25,
    // 0.25 and 0.5.
    for (PopulationShare& s : out.shares) s.share /= total;
    return true;
}

bool LoadPopulation(const std::string& path, Population& out, std::string& error) {
    std::string text, reason;
    if (!engine::ReadOutsideFile(path, text, reason)) {
        error = "cannot read " + path + ": " + reason;
        return false;
    }
    if (ParsePopulation(text, out, error)) return true;
    error = path + ": " + error;
    return false;
}

// With 10 seeds, shares of 0.5, 0.33 and 0.17 come to 5, 3.3 and 1.7. The whole parts deal 9
// seeds, and the one left goes to the largest remainder, 0.7, so the counts are 5, 3 and 2.
std::vector<SimGame> DealSeeds(const Population& population, const std::vector<unsigned>& seeds) {
    const size_t n = seeds.size(), k = population.shares.size();
    std::vector<size_t> count(k);
    std::vector<std::pair<double, size_t>> remainders;
    size_t dealt = 0;
    for (size_t i = 0; i < k; ++i) {
        double exact = population.shares[i].share * static_cast<double>(n);
        count[i] = static_cast<size_t>(std::floor(exact));
        dealt += count[i];
        remainders.emplace_back(exact - std::floor(exact), i);
    }
    // The sort is stable, so equal remainders favour the model named earlier in the population.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t j = 0; dealt < n && j < remainders.size(); ++j, ++dealt)
        ++count[remainders[j].second];
    std::vector<SimGame> games;
    size_t next = 0;
    for (size_t i = 0; i < k; ++i)
        for (size_t c = 0; c < count[i] && next < n; ++c)
            games.emplace_back(population.shares[i].player, seeds[next++]);
    return games;
}

std::string PopulationText(const Population& population, const std::string& fitJson) {
    Json doc = Json::object();
    doc["population"] = Json::array();
    for (const PopulationShare& s : population.shares) {
        // Four decimals are kept, so a third is written as 0.3333. Three of those add up to
        // 0.9999, which ParsePopulation scales back to 1.
        char share[32];
        std::snprintf(share, sizeof share, "%.4f", s.share);
        doc["population"].push_back(
            Json{{"player", app::PlayerModelName(s.player)}, {"share", std::stod(share)}});
    }
    // Exceptions are off for this parse: text that is not JSON gives a value that is no object,
    // and `fit` is left out.
    Json fit = Json::parse(fitJson.empty() ? "{}" : fitJson, nullptr, false);
    if (fit.is_object() && !fit.empty()) doc["fit"] = fit;
    return doc.dump(1) + "\n";
}

}  // namespace tools
