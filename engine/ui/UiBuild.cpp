// The UI node builders.
#include "engine/ui/UiBuild.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// The anchor doubles as the pivot, so `at` runs from the parent's anchor point to the same point
// of the node: {1, 1} with {-15, -15} puts the node's top right corner 15 units in from the
// parent's. A null parent makes a root object.
GameObject* Node(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                 Vector2 size) {
    GameObject* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    auto* rect = o->AddComponent<RectTransform>();
    rect->SetAnchorsAndPivot(anchor);
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return o;
}

GameObject* Node(const std::string& name, GameObject* parent, Anchoring anchoring, Vector2 at,
                 Vector2 size) {
    GameObject* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    auto* rect = o->AddComponent<RectTransform>();
    // Where min and max differ, the node grows with its parent and sizeDelta is added to that
    // span: min {0, 0}, max {1, 0} and size {0, 120} give a strip as wide as the parent and 120
    // high.
    rect->anchorMin = anchoring.min;
    rect->anchorMax = anchoring.max;
    rect->pivot = anchoring.pivot;
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return o;
}

GameObject* ScreenCanvas(const std::string& name, int sortingOrder) {
    GameObject* o = GameObject::Create(name);
    // The canvas outlives scene loads, so building it again in each scene would stack copies.
    DontDestroyOnLoad(o);
    o->AddComponent<RectTransform>();
    auto* canvas = o->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    // Besides the drawing order this decides who gets the pointer first, since UISystem searches
    // higher orders first.
    canvas->sortingOrder = sortingOrder;
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    return o;
}

GameObject* StretchedNode(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

// Only the coverScreen flag sets this apart from StretchedNode, which by itself ends at the
// parent's rect.
GameObject* BackdropNode(const std::string& name, GameObject* parent) {
    GameObject* o = StretchedNode(name, parent);
    o->GetComponent<RectTransform>()->coverScreen = true;
    return o;
}

Image* ImageNode(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                 Vector2 size, const std::string& sprite, bool raycastTarget) {
    return AddImage(Node(name, parent, anchor, at, size), sprite, raycastTarget);
}

Text* TextNode(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
               Vector2 size, float fontSize, const std::string& text, const std::string& font) {
    return AddText(Node(name, parent, anchor, at, size), text, fontSize, font);
}

GameObject* ButtonNode(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                       Vector2 size, const std::string& sprite, const std::string& handlerName,
                       std::function<void()> handler) {
    GameObject* o = Node(name, parent, anchor, at, size);
    AddButton(o, sprite, handlerName, std::move(handler));
    return o;
}

Image* AddImage(GameObject* node, const std::string& sprite, bool raycastTarget) {
    auto* image = node->AddComponent<Image>();
    image->sprite = sprite;
    // The topmost target takes the press, so a decorative image marked as one would keep it from a
    // button drawn beneath.
    image->raycastTarget = raycastTarget;
    return image;
}

Text* AddText(GameObject* node, const std::string& text, float fontSize, const std::string& font,
              bool outline) {
    auto* t = node->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = true;
    t->outline = outline;
    t->font = font;
    // A label lies over its button; as a target it would be found first.
    t->raycastTarget = false;
    return t;
}

Button* AddButton(GameObject* node, const std::string& sprite, const std::string& handlerName,
                  std::function<void()> handler) {
    // UISystem hits graphics and then looks for a Button on them or their parents, so the button
    // needs a raycast-target image on its own node to be pressed on its face.
    AddImage(node, sprite, true);
    auto* button = node->AddComponent<Button>();
    // The name is what UISystem::FindButtons searches by.
    button->onClick.AddListener(handlerName, std::move(handler));
    return button;
}

}  // namespace engine::ui
