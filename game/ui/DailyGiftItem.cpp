// The day tile's looks.
#include "game/ui/DailyGiftItem.h"

#include <initializer_list>

#include "engine/scene/GameObject.h"

namespace game {

namespace {

// Builds each look from nothing: ResetUI switches all six parts off, then this helper switches on
// those the look names, so a tile can change from any look to any other with no part left over.
// Parts not assigned are skipped.
void On(std::initializer_list<engine::GameObject*> parts) {
    for (engine::GameObject* part : parts)
        if (part) part->SetActive(true);
}

}  // namespace

void DailyGiftItem::ResetUI() {
    for (engine::GameObject* part : {bgDisable, bgActive, bgClaimed, tick, textDay, textToday})
        if (part) part->SetActive(false);
}

void DailyGiftItem::Disable() {
    ResetUI();
    On({bgDisable, textDay});
}

void DailyGiftItem::Active() {
    ResetUI();
    On({bgActive, textToday});
}

void DailyGiftItem::ClaimedUI() {
    ResetUI();
    On({bgDisable, bgClaimed, tick, textDay});
}

void DailyGiftItem::ChangeToClaimUI() {
    ResetUI();
    On({bgDisable, bgClaimed, tick, textToday});
}

}  // namespace game
