// UI node builders for the local services.
#include "platform/ads/OverlayUI.h"

#include "engine/ui/Canvas.h"

namespace platform::overlay {

// The canvas is marked to survive scene loads, so a scene change does not remove it: whoever makes
// one must destroy it when the screen closes. Expand is the screen match mode for all canvases
// made here.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    auto* obj = engine::GameObject::Create(name);
    engine::DontDestroyOnLoad(obj);
    obj->AddComponent<engine::RectTransform>();
    auto* canvas = obj->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = sortingOrder;
    canvas->screenMatchMode = engine::ScreenMatchMode::Expand;
    return obj;
}

// Adds a RectTransform and nothing visible. AddImage, AddText and the button builders then put
// their components on the returned node, so one node can carry both an image and a button.
engine::RectTransform* MakeNode(engine::Transform& parent, const std::string& name,
                                engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                engine::Vector2 pivot, engine::Vector2 position,
                                engine::Vector2 size) {
    auto* obj = engine::GameObject::Create(name, &parent);
    auto* rt = obj->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

engine::Image* AddImage(engine::RectTransform* node, engine::Color color) {
    auto* image = node->gameObject().AddComponent<engine::Image>();
    image->color = color;
    return image;
}

// Text starts bold and white, and is no raycast target, so a label lying over a button does not
// take the click meant for it.
engine::Text* AddText(engine::RectTransform* node, const std::string& text, float fontSize) {
    auto* label = node->gameObject().AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->bold = true;
    label->color = engine::Color{1, 1, 1, 1};
    label->raycastTarget = false;
    return label;
}

engine::Button* AddButton(engine::RectTransform* node, const std::string& label,
                          const std::string& handlerName, std::function<void()> onClick) {
    AddImage(node, engine::Color{0.95f, 0.95f, 0.95f, 1});
    auto* button = node->gameObject().AddComponent<engine::Button>();
    button->onClick.AddListener(handlerName, std::move(onClick));
    // Anchors from {0,0} to {1,1} with a zero size delta stretch the label over the whole button,
    // whatever size the caller gave the node.
    auto* text = MakeNode(node->gameObject().transform(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f},
                          {0, 0}, {0, 0});
    // AddText makes white text, which would hardly show on the near-white plate, so the colour is
    // replaced with a dark one.
    AddText(text, label, 48)->color = engine::Color{0.1f, 0.1f, 0.15f, 1};
    return button;
}

// Built like AddButton, but with a 56 by 56 icon fixed at the centre instead of a stretched label.
engine::Button* AddArrowButton(engine::RectTransform* node, const std::string& handlerName,
                               std::function<void()> onClick) {
    AddImage(node, engine::Color{0.95f, 0.95f, 0.95f, 1});
    auto* button = node->gameObject().AddComponent<engine::Button>();
    button->onClick.AddListener(handlerName, std::move(onClick));
    auto* arrow = MakeNode(node->gameObject().transform(), "Arrow", {0.5f, 0.5f}, {0.5f, 0.5f},
                           {0.5f, 0.5f}, {0, 0}, {56, 56});
    engine::Image* image = AddImage(arrow, engine::Color{0.1f, 0.1f, 0.15f, 1});
    image->sprite = "arrow";  // drawn pointing up
    // The icon covers the middle of the plate; as a raycast target it would catch clicks there.
    image->raycastTarget = false;
    // Half a turn about z makes the upward sprite point down.
    arrow->transform().SetLocalEulerAngles({0, 0, 180});
    return button;
}

}  // namespace platform::overlay
