#include "engine/ui/Button.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void ButtonClickedEvent::AddListener(std::string handlerName, std::function<void()> handler) {
    if (!handler) {
        Log::Error("Button: listener '" + handlerName + "' has no function; ignored");
        return;
    }
    listeners_.push_back({std::move(handlerName), std::move(handler)});
}

std::vector<std::string> ButtonClickedEvent::handlerNames() const {
    std::vector<std::string> names;
    names.reserve(listeners_.size());
    for (const auto& l : listeners_) names.push_back(l.name);
    return names;
}

bool ButtonClickedEvent::HasHandler(std::string_view handlerName) const {
    for (const auto& l : listeners_)
        if (l.name == handlerName) return true;
    return false;
}

void ButtonClickedEvent::Invoke() {
    auto snapshot = listeners_;
    for (auto& l : snapshot) l.handler();
}

bool Button::IsPressable() const {
    if (!isActiveAndEnabled() || !interactable) return false;
    if (!CanvasGroup::EffectiveInteractable(gameObject())) return false;
    Vector3 s = transform().lossyScale();
    // While pressed the scale is the feedback scale, never zero, so this stays meaningful.
    return s.x != 0 && s.y != 0;
}

void Button::Press() {
    if (pressed_) return;
    pressed_ = true;
    restScale_ = transform().localScale;
    transform().localScale = restScale_ * pressedScale;
}

void Button::Release() {
    if (!pressed_) return;
    pressed_ = false;
    transform().localScale = restScale_;
}

}  // namespace engine
