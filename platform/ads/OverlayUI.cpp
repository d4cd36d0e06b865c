// The local services' look, on the engine's UI kit.
#include "platform/ads/OverlayUI.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"

namespace platform::overlay {

namespace {

// Gives the local services' screens their look by adding UI kit components to nodes the caller has
// already placed, then setting their colours. Both kinds of button start from LightButton, which
// attaches the click handler and the light face, and then put their dark label or arrow on a child
// node.
const engine::Color kButtonFace{0.95f, 0.95f, 0.95f, 1};
const engine::Color kButtonInk{0.1f, 0.1f, 0.15f, 1};
const engine::ui::Anchoring kCentred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
// Anchored to opposite corners, so a child given a size of {0, 0} is exactly as large as its
// parent.
const engine::ui::Anchoring kFilling{{0, 0}, {1, 1}, {0.5f, 0.5f}};

engine::Button* LightButton(engine::GameObject* node, const std::string& handlerName,
                            std::function<void()> onClick) {
    engine::Button* button = engine::ui::AddButton(node, "", handlerName, std::move(onClick));
    // Relies on AddButton having left an Image on the node, so it must come after that call.
    node->GetComponent<engine::Image>()->color = kButtonFace;
    return button;
}

}  // namespace

engine::Image* Fill(engine::GameObject* node, engine::Color color) {
    engine::Image* image = engine::ui::AddImage(node, "", true);
    image->color = color;
    return image;
}

engine::Text* Label(engine::GameObject* node, const std::string& text, float fontSize) {
    engine::Text* label = engine::ui::AddText(node, text, fontSize, "", false);
    label->color = engine::Color{1, 1, 1, 1};
    return label;
}

engine::Button* LabelButton(engine::GameObject* node, const std::string& label,
                            const std::string& handlerName, std::function<void()> onClick) {
    engine::Button* button = LightButton(node, handlerName, std::move(onClick));
    // Label makes white text, which would hardly show on the light face, so it is recoloured.
    Label(engine::ui::Node("Label", node, kFilling, {0, 0}, {0, 0}), label, 48)->color = kButtonInk;
    return button;
}

engine::Button* ArrowButton(engine::GameObject* node, const std::string& handlerName,
                            std::function<void()> onClick) {
    engine::Button* button = LightButton(node, handlerName, std::move(onClick));
    engine::GameObject* arrow = engine::ui::Node("Arrow", node, kCentred, {0, 0}, {56, 56});
    engine::Image* image = engine::ui::AddImage(arrow, "arrow");  // drawn pointing up
    image->color = kButtonInk;
    // Half a turn makes the arrow point down. Only the child turns, about its centre, so the
    // button's own rectangle stays put.
    arrow->transform().SetLocalEulerAngles({0, 0, 180});
    return button;
}

}  // namespace platform::overlay
