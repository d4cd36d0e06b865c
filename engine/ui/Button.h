// A pressable UI node. Its click handlers are named ("UIController.OnClickFight") so the
// headless driver can find a button by what it does and click it like a player would.
//
// While held it sinks: it shrinks to pressedScale of its scale, drops by pressedSink canvas units
// and darkens its own picture by pressedShade, all undone on release. The press and the click
// come from UISystem::ProcessPointer; Invoke() runs the handlers directly.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class ButtonClickedEvent {
public:
    struct Listener {
        std::string name;
        std::function<void()> handler;
    };

    void AddListener(std::string handlerName, std::function<void()> handler);
    void RemoveAllListeners() { listeners_.clear(); }
    std::vector<std::string> handlerNames() const;
    bool HasHandler(std::string_view handlerName) const;
    size_t listenerCount() const { return listeners_.size(); }
    // Runs every handler in the order added. A handler may change the list (or destroy the
    // button): the ones registered when the click began still run.
    void Invoke();

private:
    std::vector<Listener> listeners_;
};

class Button : public Component {
public:
    bool interactable = true;
    float pressedScale = 0.93f;
    float pressedSink = 10;      // canvas units down while held
    float pressedShade = 0.85f;  // multiplies the colour of its own Image while held
    ButtonClickedEvent onClick;

    // Active in the hierarchy and enabled, interactable itself and under every canvas group
    // above it, and not scaled to nothing. Transparency does not matter.
    bool IsPressable() const;
    bool isPressed() const { return pressed_; }

    // Called by UISystem: the feedback scale and back.
    void Press();
    void Release();

    void OnDisable() override { Release(); }

private:
    bool pressed_ = false;
    Vector3 restScale_{1, 1, 1};
    Vector2 restPosition_{0, 0};
    Color restColor_{1, 1, 1, 1};
};

}  // namespace engine
