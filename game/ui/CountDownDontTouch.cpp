// The idle timer's frame step.
#include "game/ui/CountDownDontTouch.h"

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "vsdk/ads/AdsManager.h"

namespace game {

// Adds up frame time, drops it to zero while button 0 is held, and requests an interstitial once
// the sum reaches Ad_DelayBetweenFS. The count restarts at the request, whatever its outcome; mode
// 0 freezes it without clearing it.
void CountDownDontTouch::Update() {
    const RemoteTuning& tuning = RemoteConfig::Tuning();
    if (tuning.CountTimeDontTouchMode == 0) return;
    time += engine::Time::deltaTime();
    if (engine::Input::GetMouseButton(0)) time = 0;
    if (time < tuning.Ad_DelayBetweenFS) return;
    time = 0;
    int level = GlobalConfig::LvOrFirst();
    vsdk::AdsManager::Instance()->RequestInterstitialAd(nullptr, nullptr, level + 1,
                                                        vsdk::LevelDifficulty::Normal, "");
}

}  // namespace game
