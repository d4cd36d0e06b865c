/*
 * Keeps the named click listeners and decides whether a button can be pressed, along with its look
 * while held. Press saves the resting scale, position and colour before altering them, and Release
 * writes the saved values back; pressed_ pairs the two, so repeated calls do nothing. Running the
 * click handlers is separate and touches none of that state.
 */
#include "engine/ui/Button.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ButtonClickedEvent::AddListener(std::string handlerName, std::function<void()> handler) {
    // Refused here because calling an empty std::function in Invoke would throw.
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
    // Runs on a copy because a handler may clear the list or destroy the button, and with it
    // listeners_.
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
    // A second Press would otherwise save the shrunken look as the resting one: scale 1 becomes
    // 0.93, and Release would then restore 0.93.
    if (pressed_) return;
    pressed_ = true;
    restScale_ = transform().localScale;
    transform().localScale = restScale_ * pressedScale;
    if (auto* rect = GetComponent<RectTransform>()) {
        restPosition_ = rect->anchoredPosition;
        rect->anchoredPosition.y -= pressedSink;
    }
    if (auto* image = GetComponent<Image>()) {
        restColor_ = image->color;
        image->color = {restColor_.r * pressedShade, restColor_.g * pressedShade,
                        restColor_.b * pressedShade, restColor_.a};
    }
}

void Button::Release() {
    if (!pressed_) return;
    pressed_ = false;
    // Restores the saved values outright instead of reversing the arithmetic, so changes made to
    // them while held are overwritten.
    transform().localScale = restScale_;
    if (auto* rect = GetComponent<RectTransform>()) rect->anchoredPosition = restPosition_;
    if (auto* image = GetComponent<Image>()) image->color = restColor_;
}

}  // namespace engine
