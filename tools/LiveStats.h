// The figures of the live report, for all installs and for each variant of each experiment:
// retention, sessions, the level funnel, tries and first-try wins per level, advertisements.
//
//   tools::LiveStats s = tools::ComputeLiveStats(events);
//   for (const tools::ObservedLevel& l : tools::ObservedFirstTryRates(s)) ...   // calibrate
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Intervals.h"
#include "tools/LiveEconomy.h"
#include "tools/LiveEvents.h"

namespace tools {

inline constexpr int kRetentionDays[] = {1, 3, 7};

struct LevelFigures {
    int level = 0;
    int64_t reached = 0;    // installs that reached the level (a level event or a battle on it)
    Estimate reachedShare;  // of the group's installs
    int64_t firstTries = 0, firstTryWins = 0;  // installs whose first battle of it was seen
    Estimate firstTryRate;
    Sample tries;  // over installs that won it: battles up to and including the first win
    Estimate meanTries;
    LevelEconomy economy;  // from the battles that carry it (see LiveEconomy.h)
};

struct GroupFigures {
    std::string experiment, variant;  // both empty: every install
    int64_t installs = 0;
    // D1, D3, D7: installs seen on UTC day n after their first event's, of those whose day n
    // is not past the data's last day.
    int64_t retained[3] = {0, 0, 0}, eligible[3] = {0, 0, 0};
    Sample sessionsPerInstall, sessionSeconds, adsPerInstall, adsPerInstallDay;
    int64_t firstTries = 0, firstTryWins = 0;  // every level's first tries together
    std::vector<LevelFigures> levels;          // 0 to the highest level any install reached

    Estimate Retention(int i) const { return Share(retained[i], eligible[i]); }
};

struct LiveStats {
    std::vector<GroupFigures> groups;  // [0]: every install; then by experiment and variant
    int64_t events = 0, badRows = 0, duplicates = 0;
    int64_t battles = 0, battlesWithEconomy = 0;  // battle_end events; those with coins
    int64_t firstDay = 0, lastDay = 0;            // UTC days since 1970
};

LiveStats ComputeLiveStats(const EventSet& events);

// The variant the others of an experiment are compared with: "control" when there is one,
// else the first by name. Null for an unknown experiment.
const GroupFigures* Baseline(const LiveStats& stats, const std::string& experiment);

struct ObservedLevel {
    int level = 0;
    int64_t firstTries = 0, firstTryWins = 0;
    double rate = 0;
};

// Every install's first-try win rate per level, for the levels with a first try seen.
std::vector<ObservedLevel> ObservedFirstTryRates(const LiveStats& stats);

}  // namespace tools
