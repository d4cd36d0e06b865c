// The tuner's steps between formations: a unit-level harder or easier, and the finer steps
// between one formation and the next, ordered by a rough strength.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tools/Tune.h"

namespace tools {

namespace {

constexpr int kSlots = 15;
constexpr int kRowLength = 5;
constexpr int kMaxUnitLevel = 10;

std::string Unit(const game::BObjData& u) {
    return u.type + " lv " + std::to_string(u.lv) + " at slot " + std::to_string(u.posIndex);
}

bool IsDino(const game::BObjData& u) {
    return u.type == "DINOSAUR";
}

// A unit more: of the formation's larger family, at that family's lowest level, in the first
// free slot of a row the family already holds.
bool AddUnit(game::LvData& level, std::string& what) {
    auto& units = level.liEOData;
    if (units.empty() || static_cast<int>(units.size()) >= kSlots) return false;
    int dinos = static_cast<int>(std::count_if(units.begin(), units.end(), IsDino));
    bool dino = 2 * dinos > static_cast<int>(units.size()) ||
                (2 * dinos == static_cast<int>(units.size()) && IsDino(units.front()));
    std::set<int> taken, rows;
    int lowest = kMaxUnitLevel;
    std::string type;
    for (const game::BObjData& u : units) {
        taken.insert(u.posIndex);
        if (IsDino(u) != dino) continue;
        rows.insert(u.posIndex / kRowLength);
        lowest = std::min(lowest, u.lv);
        type = u.type;
    }
    for (int row : rows)
        for (int slot = row * kRowLength; slot < (row + 1) * kRowLength; ++slot) {
            if (taken.count(slot)) continue;
            units.push_back(game::BObjData{type, std::max(1, lowest), slot});
            what = "adds " + Unit(units.back());
            return true;
        }
    return false;
}

// The slots a finer step may fill for one family: the free ones of the rows it holds, or when
// those are full, of the free row nearest them (towards the front for dinosaurs, the back for
// warriors), so a formation with full rows still has a unit more between it and the next step.
std::vector<int> FreeSlotsFor(const game::LvData& level, bool dino) {
    std::set<int> taken, rows;
    for (const game::BObjData& u : level.liEOData) {
        taken.insert(u.posIndex);
        if (IsDino(u) == dino) rows.insert(u.posIndex / kRowLength);
    }
    auto freeIn = [&](int row) {
        std::vector<int> out;
        for (int slot = row * kRowLength; slot < (row + 1) * kRowLength; ++slot)
            if (!taken.count(slot)) out.push_back(slot);
        return out;
    };
    std::vector<int> out;
    for (int row : rows)
        for (int slot : freeIn(row)) out.push_back(slot);
    if (!out.empty() || rows.empty()) return out;
    constexpr int kRows = kSlots / kRowLength;
    int best = -1, bestDistance = kRows;
    for (int step = 0; step < kRows; ++step) {
        int row = dino ? step : kRows - 1 - step;
        if (rows.count(row) || freeIn(row).empty()) continue;
        int distance = kRows;
        for (int held : rows) distance = std::min(distance, std::abs(held - row));
        if (distance < bestDistance) best = row, bestDistance = distance;
    }
    return best < 0 ? out : freeIn(best);
}

}  // namespace

double RoughStrength(const game::LvData& level) {
    double hp = 0, atk = 0;
    for (const game::BObjData& u : level.liEOData) {
        hp += (IsDino(u) ? 1.5 : 1) * std::pow(1.8, u.lv - 1);
        atk += (IsDino(u) ? 1.45 : 1) * std::pow(1.75, u.lv - 1);
    }
    return hp * atk;
}

bool StepHarder(game::LvData& level, bool moreUnits, std::string& what) {
    if (moreUnits && AddUnit(level, what)) return true;
    auto& units = level.liEOData;
    auto low = std::min_element(units.begin(), units.end(),
                                [](const auto& a, const auto& b) { return a.lv < b.lv; });
    if (low != units.end() && low->lv < kMaxUnitLevel) {
        what = "raises " + Unit(*low) + " to lv " + std::to_string(low->lv + 1);
        ++low->lv;
        return true;
    }
    return AddUnit(level, what);
}

bool StepEasier(game::LvData& level, bool fewerUnits, std::string& what) {
    auto& units = level.liEOData;
    if (units.empty()) return false;
    // The last of the weakest goes, or the last of the strongest comes down a level.
    auto weakest = units.begin(), strongest = units.begin();
    for (auto it = units.begin(); it != units.end(); ++it) {
        if (it->lv <= weakest->lv) weakest = it;
        if (it->lv >= strongest->lv) strongest = it;
    }
    if (units.size() > 1 && (fewerUnits || strongest->lv <= 1)) {
        what = "removes " + Unit(*weakest);
        units.erase(weakest);
        return true;
    }
    if (strongest->lv <= 1) return false;
    what = "lowers " + Unit(*strongest) + " to lv " + std::to_string(strongest->lv - 1);
    --strongest->lv;
    return true;
}

std::vector<game::LvData> FinerSteps(const game::LvData& from) {
    std::vector<game::LvData> out;
    int top = 1;
    for (const game::BObjData& u : from.liEOData) top = std::max(top, u.lv);
    // A unit more of each family the formation fields, in the first slot its rows offer.
    for (bool dino : {true, false}) {
        auto of = std::find_if(from.liEOData.begin(), from.liEOData.end(),
                               [dino](const game::BObjData& u) { return IsDino(u) == dino; });
        if (of == from.liEOData.end()) continue;
        std::vector<int> slots = FreeSlotsFor(from, dino);
        if (slots.empty()) continue;
        for (int lv = 1; lv <= top; ++lv) {
            game::LvData more = from;
            more.liEOData.push_back(game::BObjData{of->type, lv, slots.front()});
            out.push_back(std::move(more));
        }
    }
    for (size_t i = 0; i < from.liEOData.size(); ++i) {
        if (from.liEOData[i].lv >= kMaxUnitLevel) continue;
        game::LvData up = from;
        ++up.liEOData[i].lv;
        out.push_back(std::move(up));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return RoughStrength(a) < RoughStrength(b);
    });
    return out;
}

}  // namespace tools
