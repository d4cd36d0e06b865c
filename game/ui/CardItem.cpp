// The collection entry's looks and its unlock for a rewarded advertisement.
#include "game/ui/CardItem.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/GlobalConfig.h"
#include "game/data/Util.h"
#include "vsdk/ads/AdsManager.h"

namespace game {

void CardItem::Init(const Card& shown) {
    card = shown;
    isUnlock = Util::IsUnlock(card.type, card.id);
    ShowState();
    if (itemName) itemName->text = card.name;
    if (iconActive) iconActive->sprite = card.activeSprite;
    if (iconLock) iconLock->sprite = card.lockSprite;
    if (textHp) textHp->text = Util::ConvertNumber(static_cast<float>(card.hp));
    if (textAtk) textAtk->text = Util::ConvertNumber(static_cast<float>(card.atk));
}

void CardItem::ShowState() {
    if (activeState) activeState->SetActive(isUnlock);
    if (lockState) lockState->SetActive(!isUnlock);
}

void CardItem::OnClickUnlock() {
    int level = GlobalConfig::LvOrFirst() + 1;
    // The unlock is stored even if the entry is gone by the time the reward arrives.
    CharacterType type = card.type;
    int id = card.id;
    engine::Ref<CardItem> self(this);
    vsdk::AdsManager::Instance()->ShowRewardedAd(
        [self, type, id] {
            Util::SetUnlock(type, id);
            if (!self) return;
            self->isUnlock = true;
            self->ShowState();
        },
        nullptr, level, vsdk::LevelDifficulty::Normal, "");
}

}  // namespace game
