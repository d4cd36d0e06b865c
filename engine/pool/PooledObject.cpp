// Forgetting a pooled instance that is destroyed.

#include "engine/pool/PooledObject.h"

#include "engine/core/Engine.h"
#include "engine/pool/ObjectPool.h"

namespace engine {

void PooledObject::OnDestroy() {
    if (Engine::HasInstance()) Engine::Get().pool().Forget(*this);
}

}  // namespace engine
