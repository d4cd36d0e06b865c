// The shared UI node builders.
#include "content/ui/UiBuild.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

namespace ui {

using engine::GameObject;
using engine::Vector2;

// One point serves as both anchors and the pivot, so `at` is the distance between the same point
// of parent and node, and `size` is the real size. With anchor {1, 1} and at {-15, -15} the node's
// top right corner lies 15 in from the parent's.
GameObject* Node(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                 Vector2 size) {
    GameObject* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorsAndPivot(anchor);
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return o;
}

GameObject* StretchedNode(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    o->AddComponent<engine::RectTransform>()->Stretch();
    return o;
}

// Unlike a plain stretched node it covers the whole screen and not just the safe area.
// FitBetweenBands checks this flag on its parent to correct the centre.
GameObject* BackdropNode(const std::string& name, GameObject* parent) {
    GameObject* o = StretchedNode(name, parent);
    o->GetComponent<engine::RectTransform>()->coverScreen = true;
    return o;
}

engine::Image* ImageNode(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                         Vector2 size, const std::string& sprite, bool raycastTarget) {
    return AddImage(Node(name, parent, anchor, at, size), sprite, raycastTarget);
}

engine::Text* TextNode(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                       Vector2 size, float fontSize, const std::string& text,
                       const std::string& font) {
    return AddText(Node(name, parent, anchor, at, size), text, fontSize, font);
}

// Returns the node and not the Button, since callers hang labels and icons under it.
GameObject* ButtonNode(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                       Vector2 size, const std::string& sprite, const std::string& handlerName,
                       std::function<void()> handler) {
    GameObject* o = Node(name, parent, anchor, at, size);
    AddButton(o, sprite, handlerName, std::move(handler));
    return o;
}

engine::Image* AddImage(GameObject* node, const std::string& sprite, bool raycastTarget) {
    auto* image = node->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->raycastTarget = raycastTarget;
    return image;
}

// A label takes no raycasts, so a tap on a button's text reaches the button beneath.
engine::Text* AddText(GameObject* node, const std::string& text, float fontSize,
                      const std::string& font) {
    auto* t = node->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = true;
    t->outline = true;
    t->font = font;
    t->raycastTarget = false;
    return t;
}

// The image is made a raycast target because it is the area that receives the taps. The handler is
// moved into the listener, stored along with its name.
engine::Button* AddButton(GameObject* node, const std::string& sprite,
                          const std::string& handlerName, std::function<void()> handler) {
    AddImage(node, sprite, true);
    auto* button = node->AddComponent<engine::Button>();
    button->onClick.AddListener(handlerName, std::move(handler));
    return button;
}

namespace {

// A dialog that is shrinking away has been closed: it takes no more taps on its way out.
class InertWhileShrinking : public engine::Component {
public:
    // Compares the scale with that of the frame before: 1 to 0.9 switches taps off, while growing
    // or standing still switches them on. An overshoot settling from 1.1 to 1 also counts as
    // shrinking. The flag is written every frame, so a value set elsewhere on this group does not
    // last.
    void LateUpdate() override {
        float scale = transform().localScale.x;
        if (auto* group = GetComponent<engine::CanvasGroup>())
            group->interactable = !(scale < last_);
        last_ = scale;
    }

private:
    // Zero, so the first frame of a dialog growing from nothing does not count as shrinking.
    float last_ = 0;
};

}  // namespace

// An existing CanvasGroup is reused, but each call adds another watcher, so call it once per root.
void MakeInertWhileShrinking(GameObject* root) {
    if (!root->GetComponent<engine::CanvasGroup>()) root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<InertWhileShrinking>();
}

GameObject* DialogRoot(const std::string& name, GameObject* parent) {
    GameObject* root = StretchedNode(name, parent);
    // A centred pivot makes the dialog grow and shrink about its middle.
    root->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
    // Each dialog grows from nothing when it starts; until then it is not on screen.
    root->transform().localScale = {0, 0, 0};
    MakeInertWhileShrinking(root);
    return root;
}

}  // namespace ui

}  // namespace content
