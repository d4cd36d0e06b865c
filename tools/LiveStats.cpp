/*
 * Turns an event set into the figures of each group. Each install's run of events is first boiled
 * down to one summary. The summaries are then added to the group of every install and to the group
 * of the variant each install last had in an experiment. This needs the highest level and the
 * data's last day, so both are found first. Shares and means come at the end, from the finished
 * counts. The group of every install is put first, where ObservedFirstTryRates looks for it.
 */
#include "tools/LiveStats.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace tools {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Whole UTC days since 1970: 86,399,999 ms is still day 0 and 86,400,000 ms is day 1.
int64_t DayOf(int64_t tsMs) {
    return tsMs / kMsPerDay;  // ts_ms is never negative
}

struct LevelPlay {
    bool firstTrySeen = false, firstTryWon = false;
    int firstWinTry = 0;  // 0: not won
};

// What one install did, from its events in seq order.
struct InstallSummary {
    int64_t day0 = 0;
    std::vector<int64_t> days;  // distinct, sorted
    std::vector<double> sessionSeconds;
    // It stays -1 until a level or battle event comes, so an install without one reaches no level,
    // not even level 0.
    int maxLevel = -1;
    std::map<int, LevelPlay> levels;
    int64_t ads = 0;
    std::map<std::string, std::string> variants;  // the last variant seen per experiment
    std::map<int, InstallLevelEconomy> economy;
};

// Needs a non-empty range [begin, end) of one install's events: the first is read before the loop,
// and there is then at least one distinct day, which Add divides by.
InstallSummary Summarise(const EventSet& set, size_t begin, size_t end) {
    InstallSummary s;
    int64_t first = set.events[begin].tsMs;
    std::unordered_map<uint32_t, std::pair<int64_t, int64_t>> sessions;
    // A set is copied only when the index changes, and a later set overwrites an earlier one. An
    // install whose events all carry index 0 gets no variant.
    uint32_t lastExperiments = 0;
    std::vector<const LiveEvent*> battles;
    for (size_t i = begin; i < end; ++i) {
        const LiveEvent& e = set.events[i];
        first = std::min(first, e.tsMs);
        s.days.push_back(DayOf(e.tsMs));
        // A session's span runs from its earliest to its latest event, so a session of one event
        // lasts 0 seconds.
        auto [it, added] = sessions.emplace(e.session, std::make_pair(e.tsMs, e.tsMs));
        if (!added) {
            it->second.first = std::min(it->second.first, e.tsMs);
            it->second.second = std::max(it->second.second, e.tsMs);
        }
        if (e.experiments != lastExperiments) {
            for (const auto& [id, variant] : set.experimentSets[e.experiments])
                s.variants[id] = variant;
            lastExperiments = e.experiments;
        }
        if (e.kind == EventKind::AdShow) ++s.ads;
        if (e.kind == EventKind::Level || e.kind == EventKind::BattleEnd)
            s.maxLevel = std::max(s.maxLevel, e.level);
        if (e.kind != EventKind::BattleEnd) continue;
        battles.push_back(&e);
        LevelPlay& play = s.levels[e.level];
        if (e.tryNumber == 1 && !play.firstTrySeen) {
            play.firstTrySeen = true;
            play.firstTryWon = e.won;
        }
        // The lowest winning try is kept: wins on tries 3 and 5 leave 3, whichever is met first.
        if (e.won && (play.firstWinTry == 0 || e.tryNumber < play.firstWinTry))
            play.firstWinTry = e.tryNumber;
    }
    s.economy = InstallEconomy(battles);
    s.day0 = DayOf(first);
    std::sort(s.days.begin(), s.days.end());
    s.days.erase(std::unique(s.days.begin(), s.days.end()), s.days.end());
    for (const auto& [id, span] : sessions)
        s.sessionSeconds.push_back((span.second - span.first) / 1000.0);
    std::sort(s.sessionSeconds.begin(), s.sessionSeconds.end());  // the sums do not hang on order
    return s;
}

// Adds one install to one group. ComputeLiveStats calls it once for each group the install belongs
// to, and Finish must come after the last call.
void Add(const InstallSummary& s, int64_t lastDay, GroupFigures& g) {
    ++g.installs;
    for (int i = 0; i < 3; ++i) {
        int64_t day = s.day0 + kRetentionDays[i];
        // An install too young for day n is left out of both counts, so it does not lower the
        // rate. With day0 100 and lastDay 105, days 101 and 103 are looked up and day 107 is not.
        if (day > lastDay) continue;
        ++g.eligible[i];
        if (std::binary_search(s.days.begin(), s.days.end(), day)) ++g.retained[i];
    }
    g.sessionsPerInstall.Add(static_cast<double>(s.sessionSeconds.size()));
    for (double seconds : s.sessionSeconds) g.sessionSeconds.Add(seconds);
    g.adsPerInstall.Add(static_cast<double>(s.ads));
    g.adsPerInstallDay.Add(static_cast<double>(s.ads) / static_cast<double>(s.days.size()));
    // Reaching a level counts for the levels below it too: a highest level of 4 adds one to levels
    // 0 to 4, even where a level has no event of its own.
    for (int level = 0; level <= s.maxLevel && level < static_cast<int>(g.levels.size()); ++level)
        ++g.levels[level].reached;
    for (const auto& [level, play] : s.levels) {
        if (level >= static_cast<int>(g.levels.size())) continue;
        LevelFigures& l = g.levels[level];
        if (play.firstTrySeen) {
            ++l.firstTries;
            ++g.firstTries;
            l.firstTryWins += play.firstTryWon;
            g.firstTryWins += play.firstTryWon;
        }
        if (play.firstWinTry > 0) l.tries.Add(play.firstWinTry);
    }
    for (const auto& [level, economy] : s.economy)
        if (level < static_cast<int>(g.levels.size())) g.levels[level].economy.Add(economy);
}

void Finish(GroupFigures& g) {
    for (LevelFigures& l : g.levels) {
        l.reachedShare = Share(l.reached, g.installs);
        l.firstTryRate = Share(l.firstTryWins, l.firstTries);
        l.meanTries = Mean(l.tries);
    }
}

}  // namespace

LiveStats ComputeLiveStats(const EventSet& set) {
    LiveStats stats;
    stats.events = static_cast<int64_t>(set.events.size());
    stats.badRows = set.badRows;
    stats.duplicates = set.duplicates;
    for (const LiveEvent& e : set.events) {
        stats.battles += e.kind == EventKind::BattleEnd;
        stats.battlesWithEconomy += e.kind == EventKind::BattleEnd && e.hasEconomy;
    }
    std::vector<InstallSummary> installs;
    int maxLevel = -1;
    // One install's events must stand together in the set; a run split in two would count as two
    // installs.
    for (size_t begin = 0; begin < set.events.size();) {
        size_t end = begin;
        while (end < set.events.size() && set.events[end].install == set.events[begin].install)
            ++end;
        installs.push_back(Summarise(set, begin, end));
        maxLevel = std::max(maxLevel, installs.back().maxLevel);
        begin = end;
    }
    if (!set.events.empty()) {
        stats.firstDay = stats.lastDay = DayOf(set.events.front().tsMs);
        for (const LiveEvent& e : set.events) {
            stats.firstDay = std::min(stats.firstDay, DayOf(e.tsMs));
            stats.lastDay = std::max(stats.lastDay, DayOf(e.tsMs));
        }
    }
    // Groups: every install, then each experiment's variants, by name.
    std::map<std::pair<std::string, std::string>, GroupFigures> byVariant;
    GroupFigures all;
    all.levels.resize(maxLevel + 1);
    for (int i = 0; i <= maxLevel; ++i) all.levels[i].level = i;
    for (const InstallSummary& s : installs) {
        Add(s, stats.lastDay, all);
        for (const auto& [id, variant] : s.variants) {
            auto [it, added] = byVariant.try_emplace({id, variant});
            if (added) {
                it->second.experiment = id;
                it->second.variant = variant;
                it->second.levels = std::vector<LevelFigures>(all.levels.size());
                for (int i = 0; i <= maxLevel; ++i) it->second.levels[i].level = i;
            }
            Add(s, stats.lastDay, it->second);
        }
    }
    stats.groups.push_back(std::move(all));
    for (auto& [key, g] : byVariant) stats.groups.push_back(std::move(g));
    for (GroupFigures& g : stats.groups) Finish(g);
    return stats;
}

// The empty name gives null because it marks the group of every install. The pointer is into
// stats.groups and holds only while that vector stays unchanged.
const GroupFigures* Baseline(const LiveStats& stats, const std::string& experiment) {
    const GroupFigures* first = nullptr;
    for (const GroupFigures& g : stats.groups) {
        if (g.experiment != experiment || experiment.empty()) continue;
        if (g.variant == "control") return &g;
        if (!first) first = &g;  // groups are sorted by variant name
    }
    return first;
}

std::vector<ObservedLevel> ObservedFirstTryRates(const LiveStats& stats) {
    std::vector<ObservedLevel> out;
    if (stats.groups.empty()) return out;
    // Levels without a first try are skipped, which also keeps the division below from dividing by
    // 0.
    for (const LevelFigures& l : stats.groups.front().levels)
        if (l.firstTries > 0)
            out.push_back({l.level, l.firstTries, l.firstTryWins,
                           static_cast<double>(l.firstTryWins) / l.firstTries});
    return out;
}

}  // namespace tools
