// The game's tuning numbers with their defaults, in one plain struct: RemoteConfig holds them
// (and replaces them from the remote configuration), and RemoteConfig::Tuning() hands out these
// defaults where no RemoteConfig lives, so no reader writes a default of its own.
#pragma once

namespace game {

// The names are the remote keys (a peer publishes them): keep them exactly.
struct RemoteTuning {
    float YSelected = 1.0f;  // a carried unit's lift over the board
    float ZSelected = 0.f;   // and its shift towards the top of the screen
    float TimeDelayNoThank = 5.0f;
    int StartCoin = 500;
    float Ad_WaitMaxTime = 10.0f;
    float Ad_DelayBeforeFirstFS = 30.0f;
    float Ad_DelayBetweenFS = 30.0f;
    float Ad_DelayBetweenRVAndFS = 15.0f;
    int Ad_MaxGamesBetweenFS = 3;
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
    int GoogleCMPMode = 1;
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
