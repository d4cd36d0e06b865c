// The card collection: a dinosaur page and a warrior page, each a scrolling list of one entry
// per card, built fresh at every opening. It flies out of the HUD's card icon and back into it.
// Also holds the canvas-space moves the card and gift dialogs fly with.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

class CardUI : public engine::Component {
public:
    // Builds one entry (an object carrying a CardItem) under the given parent.
    engine::ResourceStore::Builder cardItemPrefab;
    engine::GameObject* dinoCards = nullptr;  // the pages
    engine::GameObject* charCards = nullptr;
    engine::GameObject* tagDino = nullptr;  // the selected look of each tab
    engine::GameObject* tagChar = nullptr;
    engine::RectTransform* dinoContainer = nullptr;  // list contents; entries go under them
    engine::RectTransform* charContainer = nullptr;
    engine::ScrollRect* dinoScroll = nullptr;

    void Init();
    void Show();
    void OnClickDinoTag();
    void OnClickCharTag();
    void SwitchTab(bool isDino);
    void InitDinoCard();
    void InitCharCard();
    void OnClickClose();
    void Hide();

protected:
    void Start() override;
};

// Where a UI node is drawn, in canvas units (the pivot of its rect; a node without a rect: its
// position). Null gives the canvas origin.
engine::Vector2 CanvasPointOf(const engine::Component* node);
// The anchored position that puts `rect`'s pivot on `canvasPoint`.
engine::Vector2 AnchoredPositionAt(const engine::RectTransform& rect, engine::Vector2 canvasPoint);
// Tweens `rect`'s anchored position (the layout's local position) to `to`.
engine::TweenHandle MoveAnchored(engine::RectTransform& rect, engine::Vector2 to, float duration);

}  // namespace game
