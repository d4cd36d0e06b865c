// The game's tuning numbers with their defaults, in one plain struct: RemoteConfig holds them
// (and replaces them from the remote configuration), and RemoteConfig::Tuning() hands out these
// defaults where no RemoteConfig lives, so no reader writes a default of its own.
#pragma once

#include "vsdk/ads/AdTuning.h"

namespace game {

// The names are the remote keys (a peer publishes them): keep them exactly. The ads' pacing
// numbers come from the kit's AdTuning.
struct RemoteTuning : vsdk::AdTuning {
    float YSelected = 1.0f;  // a carried unit's lift over the board
    float ZSelected = 0.f;   // and its shift along the board's depth
    float TimeDelayNoThank = 5.0f;
    int StartCoin = 500;
    float atkPrice = 100.0f;
    float winBonusCoin = 10.0f;
    float loseBonusCoin = 3.0f;
    int lvLimitAtkPrice = 20;
    int LvShowRate = 2;
    int ClampCoin = 0;
    float CoinSpawnRatio = 1.25f;
    int ClampDinoPrice = 0;
    int UpdateBannerSize = 1;
    int DailyGiftMode = 1;
    int LvShowDailyGift = 4;
    int CountTimeDontTouchMode = 0;
    int CollapBannerMode = 1;
    int LvInterIG = 2;
    int TimeInterIG = 30;

    // The built-in values: what plays with no remote configuration, and what a value the game
    // cannot play with falls back to.
    static const RemoteTuning& Defaults() {
        static const RemoteTuning defaults;
        return defaults;
    }
};

}  // namespace game
