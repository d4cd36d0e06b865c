// The coin label's display: pops in, climbs and fades out, then returns to the pool. Driven from
// Update with plain time arithmetic, so a label on screen allocates nothing. In a full battle
// many hits land on the same few enemies within a moment: a label that would start on top of a
// recent one takes the next free lane beside or above it, and every label fades early, so the
// numbers stay readable instead of piling into one smear.
#include "game/battle/DropMoney.h"

#include <algorithm>
#include <array>

#include "engine/core/Engine.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// Where a label may start, in its parent's units from the hit: the hit itself, then beside and
// above it, zig-zagging up.
constexpr std::array<engine::Vector3, 6> kLanes = {{{0, 0, 0},
                                                    {0.55f, 0.3f, 0},
                                                    {-0.55f, 0.3f, 0},
                                                    {0, 0.6f, 0},
                                                    {0.55f, 0.9f, 0},
                                                    {-0.55f, 0.9f, 0}}};
constexpr float kApart = 0.45f;  // labels closer than this at the start overlap
// A label still in the first part of its display is in the way of a new one.
constexpr float kInTheWay = 0.5f;

struct Recent {
    engine::Vector3 at{0, 0, 0};
    double born = -1e9;
};
std::array<Recent, 32> recent;  // the latest labels' starts, a ring
size_t recentNext = 0;

bool Near(engine::Vector3 a, engine::Vector3 b) {
    engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < kApart * kApart;
}

// The start of a label placed at `hit` now: the first lane no recent label is in.
engine::Vector3 FreeLane(engine::Vector3 hit, double now, float busyFor) {
    engine::Vector3 chosen = hit;
    double oldest = 1e18;
    for (const engine::Vector3& lane : kLanes) {
        engine::Vector3 at = hit + lane;
        double latest = -1e18;  // the youngest label in this lane's way
        for (const Recent& r : recent)
            if (now - r.born < busyFor && Near(r.at, at)) latest = std::max(latest, r.born);
        if (latest < -1e17) return at;
        if (latest < oldest) {  // all taken: the lane whose label is furthest along
            oldest = latest;
            chosen = at;
        }
    }
    return chosen;
}

}  // namespace

void DropMoney::OnEnable() {
    elapsed_ = 0;
    started_ = false;  // the spawner places the label after enabling it: read the start later
    if (money) money->color.a = 1;
}

void DropMoney::Update() {
    engine::Transform& t = transform();
    if (!started_) {
        double now = engine::Time::timeAsDouble();
        startLocal_ = FreeLane(t.localPosition, now, duration * kInTheWay);
        recent[recentNext] = {startLocal_, now};
        recentNext = (recentNext + 1) % recent.size();
        started_ = true;
    }
    elapsed_ += engine::Time::deltaTime();
    float k = duration > 0 ? elapsed_ / duration : 1.f;
    if (k >= 1.f) {
        t.localPosition = startLocal_;
        t.localScale = {1, 1, 1};
        engine::Engine::Get().pool().Despawn(&gameObject());
        return;
    }
    // Rises along the parent's up axis; pops in a little large, holds for a third of its time,
    // then fades and shrinks, so older labels give way to newer ones.
    t.localPosition = startLocal_ + engine::Vector3(0, rise * k, 0);
    float fade = k < 0.35f ? 0.f : (k - 0.35f) / 0.65f;
    float pop = k < 0.12f ? 0.3f * (1 - k / 0.12f) : 0.f;
    float size = 1 + pop - 0.3f * fade;
    t.localScale = {size, size, 1};
    if (money) money->color.a = 1 - fade;
}

}  // namespace game
