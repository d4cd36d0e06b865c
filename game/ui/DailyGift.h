// The daily gift: seven day tiles and a gift of units for the first claim of each calendar day,
// once or, for a rewarded advertisement, twice. The day arithmetic reads the stored claim and
// the device clock; missed days are skipped and the sequence ends after day 7.
#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/text/DateTime.h"

namespace engine {
class GameObject;
}

namespace game {

class DailyGiftItem;

class DailyGift : public engine::Component {
public:
    std::vector<DailyGiftItem*> liItem;  // day 1 first; seven expected
    engine::GameObject* btnClaim = nullptr;
    engine::GameObject* btnClaimX2 = nullptr;

    // Whole days from midnight at the start of the last claim's day to now; 0 when the last
    // claim lies in the future (the clock was set back).
    static int GetTotalDay();
    // The day index that can be claimed now, or -1 (7 once day 7 has been claimed).
    static int GetActiveDay();
    // A stored time ("yyyy-MM-dd HH:mm:ss" as the game writes it, or any form
    // DateTime::TryParseGeneral reads), or `fallback` when the text is empty or unreadable.
    static engine::DateTime GetDateTimeByString(const std::string& text, engine::DateTime fallback);

    void Init();
    void Show();
    void OnClickClaim();
    // Rewarded advertisement; a watched one claims with every unit of the day given twice.
    void OnClickClaimX2();
    void OnClickClose();
    void SpawnGift();
    void Hide();
    // Waits 1 second, then hides.
    engine::Routine Close();

    int GiftId() const { return giftId; }
    DailyGiftItem* ActiveItem() const { return activeItem; }

protected:
    void Start() override;

private:
    void Claim(int times);
    int giftId = -1;
    DailyGiftItem* activeItem = nullptr;
    bool claimed = false;  // this showing has given its gift
};

}  // namespace game
