// The dialog chrome every dialog's builder shares.
#include "content/ui/DialogFrame.h"

#include "content/ui/SafeArea.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"

namespace content::ui {

using engine::GameObject;

namespace {

// A dialog that is shrinking away has been closed: it takes no more taps on its way out.
class InertWhileShrinking : public engine::Component {
public:
    // Compares the horizontal scale with the previous call's: going from 1 to 0.9 turns taps off,
    // while growing or holding still turns them on. The group's flag is rewritten on each call, so
    // a value set elsewhere lasts only until the next one.
    void LateUpdate() override {
        float scale = transform().localScale.x;
        if (auto* group = GetComponent<engine::CanvasGroup>())
            group->interactable = !(scale < last_);
        last_ = scale;
    }

private:
    // Starts at zero, as DialogRoot's scale does, so a dialog's first frame is not mistaken for
    // shrinking.
    float last_ = 0;
};

}  // namespace

// Reuses a CanvasGroup already on the root, but adds the watcher unconditionally, so call it once
// per root.
void MakeInertWhileShrinking(GameObject* root) {
    if (!root->GetComponent<engine::CanvasGroup>()) root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<InertWhileShrinking>();
}

// The centred pivot makes the dialog grow from its middle rather than from an edge.
GameObject* DialogRoot(const std::string& name, GameObject* parent) {
    GameObject* root = engine::ui::StretchedNode(name, parent);
    root->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
    // Each dialog grows from nothing when it starts; until then it is not on screen.
    root->transform().localScale = {0, 0, 0};
    MakeInertWhileShrinking(root);
    return root;
}

// Add it before the panel: later siblings draw on top, and a blocker added afterwards would cover
// the panel.
GameObject* AddBlocker(GameObject* parent, const std::string& name) {
    GameObject* blocker = engine::ui::BackdropNode(name, parent);
    engine::ui::AddImage(blocker, "blocker", true);
    return blocker;
}

// The title is a child of the header and the header of the panel, so moving or scaling the panel
// carries both.
DialogPanel AddDialogPanel(GameObject* parent, const PanelLook& look, const std::string& name) {
    const engine::Vector2 centre{0.5f, 0.5f};
    DialogPanel p;
    p.panel = engine::ui::Node(name, parent, centre, {0, 0}, look.size);
    engine::ui::AddImage(p.panel, "panel", look.modal);
    if (look.modal) p.panel->AddComponent<FitBetweenBands>();
    p.header =
        engine::ui::Node("header", p.panel, {0.5f, 1}, {0, 0}, {look.size.x, look.headerHeight});
    engine::ui::AddImage(p.header, "panel_header");
    p.title = engine::ui::TextNode(look.titleNode, p.header, centre, {0, 0}, look.titleBox,
                                   look.titleSize, look.title, "title");
    return p;
}

GameObject* CloseButton(GameObject* panel, CloseLook look, const std::string& handlerName,
                        std::function<void()> handler) {
    // Anchored to the top-right corner, so the inset is negated to move inwards: the default 20
    // places it at (-20, -20).
    return engine::ui::ButtonNode("btnClose", panel, {1, 1}, {-look.inset, -look.inset},
                                  {look.size, look.size}, "close", handlerName, std::move(handler));
}

}  // namespace content::ui
