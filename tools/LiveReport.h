// The live report's outputs: CSVs (metrics.csv, levels.csv, and with a design sim_compare.csv)
// and report.html with the look of the simulator's report.
//
//   metrics.csv:  experiment,variant,metric,n,value,low,high,p_value
//   levels.csv:   experiment,variant,level,reached,reached_share,reached_low,reached_high,
//                 first_tries,first_try_wins,first_try_rate,first_try_low,first_try_high,
//                 first_try_p,winners,mean_tries,tries_low,tries_high,tries_p
//   sim_compare.csv: level,observed_first_tries,observed_first_try_rate,sim_games,
//                 sim_first_try_rate
//   economy.csv:  experiment,variant,level,price_installs,dino_price,char_price,
//                 whole_installs,coins_earned,coins_after,sim_games,sim_coins_earned,
//                 sim_dino_price,sim_char_price,sim_coins_after (medians; sim_ with a design)
//
// Every install is the row with an empty experiment and variant; p_value compares a variant
// with its experiment's baseline (see Baseline) and is empty for the baseline itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/LiveStats.h"
#include "tools/SimRows.h"

namespace tools {

struct SimLevel {
    int level = 0;
    int games = 0, firstWins = 0;
    LevelEconomy economy;  // the games whose row has the economy (older sim.csv files lack it)
};

struct SimComparison {
    struct Row {
        int level = 0;
        int64_t observedTries = 0;
        double observedRate = 0;
        int simGames = 0;
        double simRate = 0;
    };
    std::vector<Row> rows;   // the levels with both an observed first try and a simulated game
    double correlation = 0;  // Pearson's r of the two rates over `rows`
    std::vector<SimLevel> levels;  // every simulated level, for the economy beside the observed
};

// The simulator's first-try results per level, over every player and seed.
std::vector<SimLevel> SimFirstTryRates(const std::vector<LevelRow>& rows);
SimComparison CompareWithSim(const LiveStats& stats, const std::vector<SimLevel>& sim);

struct LiveReportInput {
    std::string source;  // where the events came from, for the page
    LiveStats stats;
    std::optional<SimComparison> sim;
    std::string design;  // the design simulated, for the page
    std::vector<std::string> notes;
};

// A level's economy as the report shows it: medians, 0 where no value was seen.
struct EconomyMedians {
    int64_t priceN = 0, wholeN = 0;
    double dinoPrice = 0, charPrice = 0, earned = 0, coinsAfter = 0;
};
EconomyMedians Medians(const LevelEconomy& e);

// The number as the CSVs write it: the shortest text that reads back as the same double.
std::string CsvNumber(double v);

// "1 install", "2 installs": a count and its noun.
std::string CountOf(int64_t n, const std::string& one, const std::string& many);
// "N events of M installs" of the whole data.
std::string EventsOfInstalls(const LiveStats& stats);

// What the page says of the economy: its meaning, or that the events lack it (older games).
std::string EconomyNote(const LiveStats& stats);

bool WriteLiveCsvs(const LiveReportInput& input, const std::string& dir, std::string& error);
bool WriteLiveHtml(const LiveReportInput& input, const std::string& path, std::string& error);

}  // namespace tools
