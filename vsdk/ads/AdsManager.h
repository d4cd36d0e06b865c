// The kit's advertisement manager: one object, "[AdsManager]", kept across scene loads and
// made on first use. For now it only answers the banner requests of the game scene.
#pragma once

#include "engine/scene/Component.h"

namespace vsdk {

class AdsManager : public engine::Component {
public:
    // The live manager, made on demand (on an object kept across scene loads).
    static AdsManager* Instance();

    void ShowBanner();
    void LoadCollapBanner();

    void Awake() override;
    void OnDestroy() override;
    ~AdsManager() override;

private:
    static inline AdsManager* _instance = nullptr;
};

}  // namespace vsdk
