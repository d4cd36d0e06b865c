// The coin label's display: climbs and fades out, then returns to the pool. Driven from Update
// with plain time arithmetic, so a label on screen allocates nothing.
#include "game/battle/DropMoney.h"

#include "engine/core/Engine.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace game {

void DropMoney::OnEnable() {
    elapsed_ = 0;
    started_ = false;  // the spawner places the label after enabling it: read the start later
    if (money) money->color.a = 1;
}

void DropMoney::Update() {
    engine::Transform& t = transform();
    if (!started_) {
        startLocal_ = t.localPosition;
        started_ = true;
    }
    elapsed_ += engine::Time::deltaTime();
    float k = duration > 0 ? elapsed_ / duration : 1.f;
    if (k >= 1.f) {
        t.localPosition = startLocal_;
        engine::Engine::Get().pool().Despawn(&gameObject());
        return;
    }
    // Rises along the parent's up axis; fades out over the second half.
    t.localPosition = startLocal_ + engine::Vector3(0, rise * k, 0);
    if (money) money->color.a = k < 0.5f ? 1.f : 2.f * (1.f - k);
}

}  // namespace game
