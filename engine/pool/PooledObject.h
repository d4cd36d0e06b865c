// The mark the ObjectPool puts on each instance it made: which template it belongs to and where
// it sits in the pool's lists, so Despawn finds it without a search. Tells the pool when its
// object is destroyed from outside (a scene unload), so the pool forgets it.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {

class PooledObject : public Component {
public:
    bool lent() const { return lent_; }
    void OnDestroy() override;

private:
    friend class ObjectPool;
    uint32_t entry_ = 0;  // the template's index in the pool
    uint32_t index_ = 0;  // position in that template's free or lent list
    bool lent_ = false;
};

}  // namespace engine
