#include "tools/LiveEconomy.h"

namespace tools {

namespace {

// The battle the game plays after `b`: the same level's next try, or after a win the next
// level's first. Anything else means events between them are missing.
bool Follows(const LiveEvent& b, const LiveEvent& next) {
    if (next.level == b.level) return next.tryNumber == b.tryNumber + 1;
    return b.won && next.level == b.level + 1 && next.tryNumber == 1;
}

}  // namespace

std::map<int, InstallLevelEconomy> InstallEconomy(const std::vector<const LiveEvent*>& battles) {
    std::map<int, InstallLevelEconomy> out;
    for (size_t begin = 0; begin < battles.size();) {
        const LiveEvent& first = *battles[begin];
        size_t end = begin + 1;
        while (end < battles.size() && battles[end]->level == first.level) ++end;
        InstallLevelEconomy& e = out[first.level];
        if (first.tryNumber == 1 && first.hasEconomy) {
            e.prices = true;
            e.dinoPrice = first.dinoPrice;
            e.charPrice = first.charPrice;
        }
        // Whole: tries 1, 2, ... each followed by the next battle, which brings its balance.
        bool whole = first.tryNumber == 1 && end < battles.size();
        double earned = 0;
        for (size_t i = begin; whole && i < end; ++i) {
            const LiveEvent& b = *battles[i];
            const LiveEvent& next = *battles[i + 1];
            whole = b.hasEconomy && next.hasEconomy && Follows(b, next);
            earned += static_cast<double>(next.coinsStart) - b.coinsEnd;
        }
        if (whole) {
            e.whole = true;
            e.earned = earned;
            e.coinsAfter = battles[end]->coinsStart;
        }
        begin = end;
    }
    return out;
}

void LevelEconomy::Add(const InstallLevelEconomy& e) {
    if (e.prices) {
        dinoPrice.push_back(e.dinoPrice);
        charPrice.push_back(e.charPrice);
    }
    if (e.whole) {
        earned.push_back(e.earned);
        coinsAfter.push_back(e.coinsAfter);
    }
}

}  // namespace tools
