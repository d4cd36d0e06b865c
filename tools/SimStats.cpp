/*
 * Condenses simulator rows into figures, picking one player's rows by name. StatsByLevel groups
 * them by level, while Summarise pools them into normal and boss levels; both lean on IsBoss and
 * Median and keep no state between calls.
 */
#include "tools/SimStats.h"

#include <algorithm>
#include <map>
#include <set>

namespace tools {

bool IsBoss(const game::ConfigLvDesign& design, int level) {
    // A row's level may lie outside the design it is judged against; such a level counts as
    // normal.
    return level >= 0 && level < static_cast<int>(design.liLvData.size()) &&
           design.liLvData[level].lvInfo == 2;
}

// Takes a copy because it sorts. An even count averages the middle two: 4, 1, 3, 2 gives 2.5.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<LevelStats> StatsByLevel(const std::vector<LevelRow>& rows, const std::string& player,
                                     const game::ConfigLvDesign& design) {
    // The map yields the levels in ascending order. Its lists point into `rows` and are never
    // empty, so the divisions by `s.games` below have a nonzero divisor.
    std::map<int, std::vector<const LevelRow*>> byLevel;
    for (const LevelRow& r : rows)
        if (r.player == player) byLevel[r.level].push_back(&r);
    std::vector<LevelStats> out;
    for (const auto& [level, list] : byLevel) {
        LevelStats s{.level = level, .boss = IsBoss(design, level)};
        s.games = static_cast<int>(list.size());
        std::vector<double> battles, coins, earned, dino, character;
        int wins = 0, tries = 0;
        for (const LevelRow* r : list) {
            wins += r->firstWon;
            tries += r->tries;
            s.maxTries = std::max(s.maxTries, r->tries);
            s.uncleared += !r->cleared;
            battles.push_back(r->battleSeconds);
            coins.push_back(r->coinsAfter);
            earned.push_back(r->coinsEarned);
            dino.push_back(r->dinoPrice);
            character.push_back(r->charPrice);
        }
        s.firstWinRate = static_cast<double>(wins) / s.games;
        s.meanTries = static_cast<double>(tries) / s.games;
        s.medianBattle = Median(battles);
        s.medianCoins = Median(coins);
        s.medianEarned = Median(earned);
        s.medianDinoPrice = Median(dino);
        s.medianCharPrice = Median(character);
        out.push_back(s);
    }
    return out;
}

PlayerSummary Summarise(const std::vector<LevelRow>& rows, const std::string& player,
                        const game::ConfigLvDesign& design, int firstLevel) {
    PlayerSummary s{.player = player};
    int normalWins = 0, bossWins = 0;
    std::vector<double> battles;
    std::set<unsigned> seeds;
    std::map<unsigned, std::set<int>> clearedLevels;
    for (const LevelRow& r : rows) {
        if (r.player != player) continue;
        // Recorded even when nothing was cleared, so that such a seed pulls `clearedByAll` down to
        // 0.
        seeds.insert(r.seed);
        bool boss = IsBoss(design, r.level);
        (boss ? s.bossLevels : s.normalLevels)++;
        (boss ? bossWins : normalWins) += r.firstWon;
        s.maxTries = std::max(s.maxTries, r.tries);
        battles.push_back(r.battleSeconds);
        if (r.cleared) clearedLevels[r.seed].insert(r.level);
    }
    s.seeds = static_cast<int>(seeds.size());
    // The divisor counts rows, not distinct levels: 30 normal levels on 8 seeds make 240.
    s.normalWinRate = s.normalLevels ? static_cast<double>(normalWins) / s.normalLevels : 0;
    s.bossWinRate = s.bossLevels ? static_cast<double>(bossWins) / s.bossLevels : 0;
    s.medianBattle = Median(battles);
    // -1 means no seed has been looked at yet; with no rows it stays so, and the result is clamped
    // to 0.
    int all = -1;
    for (unsigned seed : seeds) {
        // Finds the seed's first level not cleared, so a gap ends the streak. From level 0, a seed
        // that cleared 0, 1, 2 and 4 stops at 3, one that cleared 0 and 1 stops at 2, and the
        // minimum gives 2.
        int level = firstLevel;
        while (clearedLevels[seed].count(level)) ++level;
        all = all < 0 ? level : std::min(all, level);
    }
    s.clearedByAll = std::max(0, all - firstLevel);
    return s;
}

}  // namespace tools
