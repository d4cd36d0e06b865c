// The new-card popup, opened after a merge reaches a unit level whose card is still locked:
// it names the family, keeps the card's name and values behind "?", and offers to unlock the
// card for a rewarded advertisement. Closing without unlocking is offered after 3 seconds.
#pragma once

#include <functional>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/data/Card.h"

namespace engine {
class GameObject;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

class NewCardUI : public engine::Component {
public:
    static constexpr float kCloseDelay = 3;

    engine::GameObject* bg = nullptr;  // the dimmed background
    engine::Text* title = nullptr;
    engine::Text* cardName = nullptr;
    engine::Image* iconActive = nullptr;
    engine::Text* textHp = nullptr;
    engine::Text* textAtk = nullptr;
    engine::GameObject* btnUnlock = nullptr;
    engine::GameObject* btnClose = nullptr;     // offered before unlocking
    engine::GameObject* btnCloseEnd = nullptr;  // offered after unlocking
    engine::ParticleSystem* efxCoin = nullptr;

    // Fills the locked view and shows the popup.
    void Init(const Card& card);
    void Show();
    void Hide();
    void OnClickUnlock();
    void OnClickClose();
    // Waits `delay` seconds of game time, then runs `action` if there is one.
    engine::Routine ActionDelay(std::function<void()> action, float delay);

    const Card& shownCard() const { return card; }

private:
    void Reveal();
    Card card;
};

}  // namespace game
