// Creates the ads manager's object.
#include "vsdk/analytics/Runner.h"

#include "engine/scene/GameObject.h"
#include "vsdk/ads/AdsManager.h"

namespace vsdk {

void Runner::Run() {
    engine::GameObject::Create("[AdsManager]")->AddComponent<AdsManager>();
}

}  // namespace vsdk
