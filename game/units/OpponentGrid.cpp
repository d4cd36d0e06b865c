// Bucketing by counting sort and a ring-by-ring search that stops once no unbucketed unit can
// come nearer than the best one found.
#include "game/units/OpponentGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vectors.h"
#include "engine/scene/Transform.h"
#include "game/units/BattleObj.h"

namespace game {

namespace {

constexpr int kMaxCellsPerAxis = 64;
// Cells farther than this from the grid make the ring count meaningless; measure all then.
constexpr float kMaxReachCells = 1 << 20;

bool Finite(engine::Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

BattleObj* OpponentGrid::PlainNearest(const std::vector<BattleObj*>& side, engine::Vector3 from) {
    BattleObj* best = nullptr;
    float bestDistance = 0, bestSquare = 0;
    for (BattleObj* unit : side) {
        if (unit->isDie) continue;
        float square = engine::SqrMagnitude(unit->transform().position() - from);
        // The square root is correctly rounded and never decreasing, so a square no smaller
        // than the best one's cannot give a shorter distance (a NaN still goes on to compare).
        if (best && square >= bestSquare) continue;
        float d = std::sqrt(square);
        if (!best || d < bestDistance) {
            best = unit;
            bestDistance = d;
            bestSquare = square;
        }
    }
    return best;
}

bool OpponentGrid::Build(const std::vector<BattleObj*>& side, float drift) {
    units_.clear();
    start_.clear();
    nx_ = nz_ = 0;
    drift_ = drift;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    size_t living = 0;
    for (BattleObj* unit : side) {
        if (unit->isDie) continue;
        engine::Vector3 p = unit->transform().position();
        if (!Finite(p)) return false;
        if (living == 0) {
            minX = maxX = p.x;
            minZ = maxZ = p.z;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        ++living;
    }
    if (living == 0) return true;
    float w = maxX - minX, h = maxZ - minZ;
    if (!std::isfinite(w) || !std::isfinite(h)) return false;
    // About one unit per cell.
    float cell = std::sqrt(std::max(w * h, std::max(w, h) * 1e-3f) / static_cast<float>(living));
    cell = std::max({cell, w / kMaxCellsPerAxis, h / kMaxCellsPerAxis, 1e-3f});
    cell_ = cell;
    scale_ = 1 + std::fabs(minX) + std::fabs(maxX) + std::fabs(minZ) + std::fabs(maxZ);
    x0_ = minX;
    z0_ = minZ;
    nx_ = std::min(kMaxCellsPerAxis, static_cast<int>(w / cell) + 1);
    nz_ = std::min(kMaxCellsPerAxis, static_cast<int>(h / cell) + 1);
    start_.assign(static_cast<size_t>(nx_) * nz_ + 1, 0);
    cellOf_.assign(side.size(), 0);
    for (size_t i = 0; i < side.size(); ++i) {
        if (side[i]->isDie) continue;
        engine::Vector3 p = side[i]->transform().position();
        int cx = std::min(nx_ - 1, static_cast<int>((p.x - x0_) / cell_));
        int cz = std::min(nz_ - 1, static_cast<int>((p.z - z0_) / cell_));
        cellOf_[i] = static_cast<uint32_t>(cz * nx_ + cx);
        ++start_[cellOf_[i] + 1];
    }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    units_.assign(living, 0);
    fill_.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < side.size(); ++i)
        if (!side[i]->isDie) units_[fill_[cellOf_[i]]++] = static_cast<uint32_t>(i);
    return true;
}

BattleObj* OpponentGrid::Nearest(const std::vector<BattleObj*>& side, engine::Vector3 from,
                                 bool& usable) const {
    usable = true;
    if (nx_ == 0) return nullptr;  // none was alive at the build and none can come back
    // In double: far from the grid a float would blur the position within its cell.
    double fx = (static_cast<double>(from.x) - x0_) / cell_;
    double fz = (static_cast<double>(from.z) - z0_) / cell_;
    if (!Finite(from) || std::fabs(fx) > kMaxReachCells || std::fabs(fz) > kMaxReachCells) {
        usable = false;
        return nullptr;
    }
    int cx = static_cast<int>(std::floor(fx)), cz = static_cast<int>(std::floor(fz));
    // From `from` to the border of its own cell: ring r lies at least (r - 1) cells plus this.
    double edge = std::min({fx - cx, cx + 1 - fx, fz - cz, cz + 1 - fz}) * cell_;
    // Rings nearer than the grid hold no cell; rings past the farthest cell hold none either.
    int firstRing = std::max({0, -cx, cx - (nx_ - 1), -cz, cz - (nz_ - 1)});
    int lastRing = std::max({cx, nx_ - 1 - cx, cz, nz_ - 1 - cz, 0});
    BattleObj* best = nullptr;
    uint32_t bestIndex = 0;
    float bestDistance = 0;
    auto visit = [&](int x, int z) {
        size_t c = static_cast<size_t>(z) * nx_ + x;
        for (uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
            uint32_t i = units_[k];
            BattleObj* unit = side[i];
            if (unit->isDie) continue;
            float d = std::sqrt(engine::SqrMagnitude(unit->transform().position() - from));
            if (!best || d < bestDistance || (d == bestDistance && i < bestIndex)) {
                best = unit;
                bestIndex = i;
                bestDistance = d;
            }
        }
    };
    for (int r = firstRing; r <= lastRing; ++r) {
        // The ring's cells inside the grid: its two rows, then its two columns between them.
        int xa = std::max(0, cx - r), xb = std::min(nx_ - 1, cx + r);
        for (int z : {cz - r, cz + r}) {
            if (z < 0 || z >= nz_) continue;
            for (int x = xa; x <= xb; ++x) visit(x, z);
            if (r == 0) break;
        }
        int za = std::max(0, cz - r + 1), zb = std::min(nz_ - 1, cz + r - 1);
        for (int x : {cx - r, cx + r}) {
            if (r == 0 || x < 0 || x >= nx_) continue;
            for (int z = za; z <= zb; ++z) visit(x, z);
        }
        if (!best) continue;
        // The nearest any unit of the next ring can be, less how far it may have moved and a
        // little for rounding; ties must still be searched, hence strictly greater.
        double reach = r * static_cast<double>(cell_) + edge;
        double slack = drift_ + 1e-4 * (scale_ + bestDistance + reach);
        if (reach - slack > bestDistance) break;
    }
    return best;
}

}  // namespace game
