// One entry of the card collection: the card's name, pictures and values, shown in its unlocked
// look or in its locked look with a button that unlocks the card for a rewarded advertisement.
#pragma once

#include "engine/scene/Component.h"
#include "game/data/Card.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class CardItem : public engine::Component {
public:
    engine::Text* itemName = nullptr;
    engine::GameObject* activeState = nullptr;  // the unlocked look
    engine::GameObject* lockState = nullptr;    // the locked look, with the unlock button
    engine::Image* iconActive = nullptr;
    engine::Text* textHp = nullptr;
    engine::Text* textAtk = nullptr;
    engine::Image* iconLock = nullptr;

    // Fills everything for locked cards too; only the visible look differs.
    void Init(const Card& card);
    // Rewarded advertisement; a watched one unlocks the card and switches the look at once.
    void OnClickUnlock();

    const Card& shownCard() const { return card; }
    bool IsUnlocked() const { return isUnlock; }

private:
    void ShowState();
    Card card;
    bool isUnlock = false;
};

}  // namespace game
