// The kit's start-up hook: the app calls Run once, before the first scene loads.
#pragma once

namespace vsdk {

class Runner {
public:
    // Creates the scene object "[AdsManager]" with the persistent ads manager on it.
    static void Run();
};

}  // namespace vsdk
