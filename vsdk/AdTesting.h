// A test panel for the ads: four buttons call the ads manager directly and the label tells what
// happened. The panel's nodes are built by the content code, which sets `text` and binds the
// buttons to the four operations.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

namespace vsdk {

class AdTesting : public engine::Component {
public:
    engine::Ref<engine::Text> text;

    void ShowBanner();
    void HideBanner();
    void ShowInter();
    void ShowReward();

private:
    void SetLabel(const char* label);
};

}  // namespace vsdk
