// UI pointer events (button presses), processed before Update. (Placeholder.)
#pragma once

namespace engine {

class UISystem {
public:
    void ProcessPointer() {}
};

}  // namespace engine
