// The persistent ads manager object and its banner requests.
#include "vsdk/ads/AdsManager.h"

#include "engine/scene/GameObject.h"

namespace vsdk {

AdsManager* AdsManager::Instance() {
    if (!_instance) {
        engine::GameObject* obj = engine::GameObject::Create("[AdsManager]");
        AdsManager* made = obj->AddComponent<AdsManager>();
        if (!_instance) _instance = made;  // Awake may wait while a scene is being built
    }
    return _instance;
}

void AdsManager::Awake() {
    if (_instance && _instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    _instance = this;
    if (!gameObject().transform().parent()) engine::DontDestroyOnLoad(&gameObject());
}

void AdsManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// Engine teardown destroys objects without OnDestroy.
AdsManager::~AdsManager() {
    if (_instance == this) _instance = nullptr;
}

// The banner networks arrive with the rest of the kit.
void AdsManager::ShowBanner() {}
void AdsManager::LoadCollapBanner() {}

}  // namespace vsdk
