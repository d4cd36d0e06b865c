// Bucketing by counting sort. A search reads the build's positions of the cells around the point
// and measures live only the units that can still be the nearest once every unit has drifted.
#include "game/units/OpponentGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Vectors.h"
#include "engine/scene/Transform.h"
#include "game/units/BattleObj.h"

namespace game {

namespace {

constexpr int kMaxCellsPerAxis = 64;
// Farther than this many cells from the grid a search's cell numbers would overflow; measure all
// then.
constexpr float kMaxReachCells = 1 << 20;
// Beyond this a squared distance could overflow a float; such fields are measured unit by unit.
constexpr float kMaxCoordinate = 1e15f;
// Candidates a search keeps from its first pass; more are found again by a second one.
constexpr int kKept = 32;
// Measured: the search's fewer units a cell and the build's fewer cells balance at about one.
constexpr float kUnitsPerCell = 1;

// False for a NaN or an infinity too.
bool InRange(engine::Vector3 p) {
    return std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
           std::fabs(p.z) <= kMaxCoordinate;
}

// floor() without a library call, for |v| well inside the int range.
int Floor(double v) {
    int i = static_cast<int>(v);
    return i - (i > v);
}

template <class T>
void Fit(std::vector<T>& v, size_t n) {
    if (v.size() < n) v.resize(n);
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
    nx_ = nz_ = 0;
    const size_t n = side.size();
    if (room_ < n) {
        for (std::vector<float>* v : {&bx_, &by_, &bz_, &xs_, &ys_, &zs_}) v->resize(n);
        for (std::vector<uint32_t>* v : {&bUnit_, &cellOf_, &units_}) v->resize(n);
        room_ = n;
    }
    // One pass over the units; everything after reads the packed copy. Raw pointers, as the
    // virtual StepReach could otherwise change the vectors for all the compiler knows.
    float *bx = bx_.data(), *by = by_.data(), *bz = bz_.data();
    uint32_t* bUnit = bUnit_.data();
    BattleObj* const* list = side.data();
    float fastest = 0;
    size_t living = 0;
    for (size_t i = 0; i < n; ++i) {
        BattleObj* unit = list[i];
        if (unit->isDie) continue;
        engine::Vector3 p = unit->transform().position();
        if (!InRange(p)) return false;
        // A dead unit does not run, and one that comes back to life needs a new build anyway.
        fastest = std::max(fastest, unit->StepReach());
        bx[living] = p.x;
        by[living] = p.y;
        bz[living] = p.z;
        bUnit[living] = static_cast<uint32_t>(i);
        ++living;
    }
    drift_ = std::max(drift, fastest * 1.001f);
    if (living == 0) return true;
    float minX = bx[0], maxX = bx[0], minZ = bz[0], maxZ = bz[0];
    for (size_t k = 1; k < living; ++k) {
        minX = std::min(minX, bx[k]);
        maxX = std::max(maxX, bx[k]);
        minZ = std::min(minZ, bz[k]);
        maxZ = std::max(maxZ, bz[k]);
    }
    float w = maxX - minX, h = maxZ - minZ;
    // About kUnitsPerCell units a cell, a strip of units included.
    float cells = std::max(1.f, static_cast<float>(living) / kUnitsPerCell);
    float cell = std::max(std::sqrt(w * h / cells), std::max(w, h) / cells);
    cell = std::max({cell, w / kMaxCellsPerAxis, h / kMaxCellsPerAxis, 1e-3f});
    cell_ = cell;
    scale_ = 1 + std::fabs(minX) + std::fabs(maxX) + std::fabs(minZ) + std::fabs(maxZ);
    slack_ = 2.0 * drift_ + 1e-4 * (scale_ + drift_);
    x0_ = minX;
    z0_ = minZ;
    nx_ = std::min(kMaxCellsPerAxis, static_cast<int>(w / cell) + 1);
    nz_ = std::min(kMaxCellsPerAxis, static_cast<int>(h / cell) + 1);
    const size_t cellCount = static_cast<size_t>(nx_) * nz_;
    Fit(start_, cellCount + 2);
    if (cellCount == 1) {
        // Already in order: the packed copy is the one cell.
        std::swap(bx_, xs_), std::swap(by_, ys_), std::swap(bz_, zs_), std::swap(bUnit_, units_);
        start_[0] = 0;
        start_[1] = static_cast<uint32_t>(living);
        return true;
    }
    // Counting sort: each cell counted two places on, so that placing the units leaves every
    // entry at the start of its cell.
    uint32_t *start = start_.data(), *cellOf = cellOf_.data();
    std::fill_n(start, cellCount + 2, 0);
    for (size_t k = 0; k < living; ++k) {
        int cx = std::min(nx_ - 1, static_cast<int>((bx[k] - x0_) / cell_));
        int cz = std::min(nz_ - 1, static_cast<int>((bz[k] - z0_) / cell_));
        cellOf[k] = static_cast<uint32_t>(cz * nx_ + cx);
        ++start[cellOf[k] + 2];
    }
    for (size_t c = 2; c <= cellCount; ++c) start[c] += start[c - 1];
    float *xs = xs_.data(), *ys = ys_.data(), *zs = zs_.data();
    uint32_t* units = units_.data();
    for (size_t k = 0; k < living; ++k) {
        uint32_t slot = start[cellOf[k] + 1]++;
        xs[slot] = bx[k];
        ys[slot] = by[k];
        zs[slot] = bz[k];
        units[slot] = bUnit[k];
    }
    return true;
}

BattleObj* OpponentGrid::Nearest(const std::vector<BattleObj*>& side, engine::Vector3 from,
                                 bool& usable) const {
    usable = true;
    if (nx_ == 0) return nullptr;  // none was alive at the build and none can come back
    // In double: far from the grid a float would blur the position within its cell.
    double fx = (static_cast<double>(from.x) - x0_) / cell_;
    double fz = (static_cast<double>(from.z) - z0_) / cell_;
    if (!InRange(from) || !(std::fabs(fx) <= kMaxReachCells) ||
        !(std::fabs(fz) <= kMaxReachCells)) {
        usable = false;
        return nullptr;
    }
    const float *xs = xs_.data(), *ys = ys_.data(), *zs = zs_.data();
    const uint32_t *start = start_.data(), *units = units_.data();
    BattleObj* const* list = side.data();
    const int nx = nx_, nz = nz_;

    // Every unit drifts at most drift_ from where the build saw it, so no unit can win that was
    // farther at the build than this bound of the nearest living one there. The bound allows
    // for rounding generously; ties must still be searched.
    constexpr float kNone = std::numeric_limits<float>::infinity();
    float bestSquare = kNone, limitSquare = kNone;
    double limit = kNone;
    uint32_t kept[kKept];
    float keptSquare[kKept];
    int nKept = 0;
    bool overflow = false;
    // The cells x0..x1 of row z are one run of slots.
    auto run = [&](int z, int x0, int x1) {
        size_t row = static_cast<size_t>(z) * nx;
        for (uint32_t k = start[row + x0], end = start[row + x1 + 1]; k < end; ++k) {
            float dx = xs[k] - from.x, dy = ys[k] - from.y, dz = zs[k] - from.z;
            float s = dx * dx + dy * dy + dz * dz;
            if (s > limitSquare) continue;
            if (s < bestSquare && !list[units[k]]->isDie) {
                bestSquare = s;
                limit = std::sqrt(static_cast<double>(s)) * (1 + 1e-4) + slack_;
                // Rounded up, so that the float compare keeps every unit within the limit.
                limitSquare = static_cast<float>(limit * limit) * 1.000001f;
            }
            if (nKept == kKept) {
                overflow = true;
                continue;
            }
            kept[nKept] = k;
            keptSquare[nKept++] = s;
        }
    };

    // First the grid's cell nearest to `from`, then the rings of cells around it out to the
    // first ring that holds a living unit.
    const int cx = std::clamp(Floor(fx), 0, nx - 1), cz = std::clamp(Floor(fz), 0, nz - 1);
    run(cz, cx, cx);
    int r = 0;
    if (bestSquare == kNone) {
        const int rings = std::max({cx, nx - 1 - cx, cz, nz - 1 - cz});
        while (bestSquare == kNone) {
            if (++r > rings) return nullptr;  // all of the build's units died since
            int xa = std::max(0, cx - r), xb = std::min(nx - 1, cx + r);
            int za = std::max(0, cz - r), zb = std::min(nz - 1, cz + r);
            for (int z = za; z <= zb; ++z) {
                if (z == cz - r || z == cz + r) {
                    run(z, xa, xb);
                    continue;
                }
                if (cx - r >= 0) run(z, cx - r, cx - r);
                if (cx + r < nx) run(z, cx + r, cx + r);
            }
        }
    }
    // Then the cells within the bound that the rings did not cover.
    auto low = [&](double v, double origin) { return Floor((v - limit - origin) / cell_); };
    auto high = [&](double v, double origin) { return Floor((v + limit - origin) / cell_); };
    const int xa = std::max(0, low(from.x, x0_)), xb = std::min(nx - 1, high(from.x, x0_));
    const int za = std::max(0, low(from.z, z0_)), zb = std::min(nz - 1, high(from.z, z0_));
    for (int z = za; z <= zb; ++z) {
        if (z < cz - r || z > cz + r) {
            run(z, xa, xb);
            continue;
        }
        if (xa < cx - r) run(z, xa, std::min(xb, cx - r - 1));
        if (xb > cx + r) run(z, std::max(xa, cx + r + 1), xb);
    }

    // The candidates measured where they are now, as PlainNearest measures.
    BattleObj* best = nullptr;
    uint32_t bestIndex = 0;
    float bestDistance = 0;
    auto measure = [&](uint32_t k) {
        uint32_t i = units[k];
        BattleObj* unit = list[i];
        if (unit->isDie) return;
        float d = std::sqrt(engine::SqrMagnitude(unit->transform().position() - from));
        if (!best || d < bestDistance || (d == bestDistance && i < bestIndex)) {
            best = unit;
            bestIndex = i;
            bestDistance = d;
        }
    };
    if (!overflow) {
        for (int j = 0; j < nKept; ++j)
            if (keptSquare[j] <= limitSquare) measure(kept[j]);
        return best;
    }
    for (int z = za; z <= zb; ++z) {
        size_t row = static_cast<size_t>(z) * nx;
        for (uint32_t k = start[row + xa], end = start[row + xb + 1]; k < end; ++k) {
            float dx = xs[k] - from.x, dy = ys[k] - from.y, dz = zs[k] - from.z;
            if (dx * dx + dy * dy + dz * dz <= limitSquare) measure(k);
        }
    }
    return best;
}

}  // namespace game
