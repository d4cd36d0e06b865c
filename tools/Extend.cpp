/*
 * Lengthens a design block by block: GrowDesign appends up to ten levels, Tune works on them, and
 * the tuned result is what the next block copies. The growth factor is measured once, on the
 * starting design, and a temporary folder shared by the Tune calls lasts until Extend returns. A
 * last simulation over all the new levels supplies the rows and the verdict. GrowDesign reads ten
 * levels back without a check, so CanExtend has to accept the design first.
 */
#include "tools/Extend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace tools {

namespace fs = std::filesystem;

double GrowthPerBlock(const game::ConfigLvDesign& design) {
    const int n = static_cast<int>(design.liLvData.size());
    double logSum = 0;
    int count = 0;
    // With 60 levels and a tutorial ending by index 30, indices 40 to 59 are compared with 30 to
    // 49. The lower bound keeps the earlier level of each pair out of the tutorial.
    for (int j = std::max(kTutorialLevels + kBlockLength, n - 2 * kBlockLength); j < n; ++j) {
        double now = RoughStrength(design.liLvData[j]);
        double before = RoughStrength(design.liLvData[j - kBlockLength]);
        if (now <= 0 || before <= 0) continue;
        logSum += std::log(now / before);
        ++count;
    }
    // The exponential of the mean logarithm is the geometric mean: ratios 1.2 and 1.25 give about
    // 1.22. With no usable pair the factor is 1, and GrowDesign then adds no strength.
    return count ? std::max(1.0, std::exp(logSum / count)) : 1.0;
}

void GrowDesign(game::ConfigLvDesign& design, int to, double growth) {
    const int designed = static_cast<int>(design.liLvData.size());
    size_t mostUnits = 1;
    for (int j = std::max(0, designed - kBlockLength); j < designed; ++j)
        mostUnits = std::max(mostUnits, design.liLvData[j].liEOData.size());
    for (int i = designed; i < to; ++i) {
        game::LvData level = design.liLvData[i - kBlockLength];
        level.lv = i + 1;
        level.liAOData.clear();  // a preset would replace the player's own formation
        // Measured after the preset is cleared, so the goal and the loop's readings describe the
        // same level.
        const double wanted = RoughStrength(level) * growth;
        std::string what;
        while (RoughStrength(level) < wanted) {
            bool more = level.liEOData.size() < mostUnits;
            // When no harder step is left the level is kept as it is, below the wanted strength.
            if (!StepHarder(level, more, what)) break;
        }
        design.liLvData.push_back(std::move(level));
    }
}

bool CanExtend(const game::ConfigLvDesign& design, int to, std::string& error) {
    const int n = static_cast<int>(design.liLvData.size());
    if (n < kTutorialLevels + kBlockLength) {
        error = "the design has " + std::to_string(n) + " levels; extending needs at least " +
                std::to_string(kTutorialLevels + kBlockLength) +
                " (the tutorial's and a block of ten to grow from)";
        return false;
    }
    if (to <= n) {
        error = "--to " + std::to_string(to) + " is not past the design's " + std::to_string(n) +
                " levels";
        return false;
    }
    return true;
}

ExtendResult Extend(const game::ConfigLvDesign& start, int to, TuneTarget target, SimOptions sim,
                    int probes,
                    const std::function<std::string(const game::ConfigLvDesign&)>& remoteConfigFor,
                    const std::function<void(const std::string&)>& progress) {
    ExtendResult r;
    r.design = start;
    r.growth = GrowthPerBlock(start);
    const int designed = static_cast<int>(start.liLvData.size());
    if (target.nomergeThrough <= designed) target.nomergeThrough = 0;
    // Probes carry on from saved games, so a new level costs a level's play, not the road to it.
    std::string tmpl = (fs::temp_directory_path() / "mergeboard-extend-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        r.errors.push_back("cannot make a working folder");
        return r;
    }
    // Declared once the folder exists, so every later return removes it, a failed tuning included.
    struct RemoveAfter {
        std::string dir;
        ~RemoveAfter() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } saved{tmpl};
    for (int first = designed; first < to; first += kBlockLength) {
        // Indices are zero-based and inclusive, while GrowDesign takes a count, hence last + 1.
        // Growing 50 levels to 75 gives blocks 50 to 59, 60 to 69 and 70 to 74.
        int last = std::min(first + kBlockLength, to) - 1;
        GrowDesign(r.design, last + 1, r.growth);
        progress("levels " + std::to_string(first) + " to " + std::to_string(last) +
                 ": grown from the block before; tuning");
        SimOptions block = sim;
        block.firstLevel = first;
        block.lastLevel = last;
        TuneResult tuned = Tune(r.design, target, block, probes, remoteConfigFor, progress,
                                TuneResume{.fromLevel = designed, .dir = saved.dir});
        r.errors = tuned.errors;
        // On this return the design still holds the grown but untuned block, and rows and verdict
        // are unset.
        if (!r.errors.empty()) return r;
        r.design = std::move(tuned.design);
    }
    SimOptions all = sim;
    all.firstLevel = designed;
    all.lastLevel = to - 1;
    all.players = {target.player};
    all.remoteConfig = remoteConfigFor(r.design);
    SimResult s = RunSim(all);
    r.errors = s.errors;
    r.rows = s.rows;
    r.verdict = Judge(s.rows, r.design, target, all);
    return r;
}

}  // namespace tools
