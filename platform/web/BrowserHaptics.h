// The browser's vibration (navigator.vibrate): phones' Chrome and Firefox buzz, browsers without
// it (Safari, desktops) ignore the call.
#pragma once

#include "engine/platform/IHaptics.h"

namespace platform {

class BrowserHaptics : public engine::IHaptics {
public:
    void Vibrate(int milliseconds) override;
};

}  // namespace platform
