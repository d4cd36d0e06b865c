// What every dialog is framed in: a root over the whole canvas that grows from nothing, a dark
// blocker that keeps taps off the board, a panel with its header and title, a close button in
// the panel's corner. Sizes differ per dialog; the pieces are the same.
//
//   GameObject* root = ui::DialogRoot("CardUI", parent);
//   ui::AddBlocker(root);
//   ui::DialogPanel p = ui::AddDialogPanel(root, {.size = {980, 1560}, .title = "CARDS"});
//   ui::CloseButton(p.panel, {}, "CardUI.OnClickClose", close);
#pragma once

#include <functional>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace content::ui {

// Once the screen's root shrinks (it is closing), its buttons stop taking taps.
void MakeInertWhileShrinking(engine::GameObject* root);
// The root of a dialog: the whole canvas, pivot at its centre, scaled to nothing until the
// dialog's own start grows it.
engine::GameObject* DialogRoot(const std::string& name, engine::GameObject* parent);
// The full-screen dark layer that takes the taps meant for what lies under the dialog.
engine::GameObject* AddBlocker(engine::GameObject* parent, const std::string& name = "blocker");

struct PanelLook {
    engine::Vector2 size;
    std::string title;
    std::string titleNode = "title";
    engine::Vector2 titleBox{660, 120};  // narrow enough to clear the close button
    float titleSize = 84;
    float headerHeight = 160;
    // A dialog's panel takes taps and stays between the banner bands; a notice's does neither.
    bool modal = true;
};

struct DialogPanel {
    engine::GameObject* panel = nullptr;
    engine::GameObject* header = nullptr;
    engine::Text* title = nullptr;
};

// A centred panel under `parent` with its header and title.
DialogPanel AddDialogPanel(engine::GameObject* parent, const PanelLook& look,
                           const std::string& name = "panel");

struct CloseLook {
    float size = 120;
    float inset = 20;  // from the panel's top-right corner
};

// The close button in the panel's corner.
engine::GameObject* CloseButton(engine::GameObject* panel, CloseLook look,
                                const std::string& handlerName, std::function<void()> handler);

}  // namespace content::ui
