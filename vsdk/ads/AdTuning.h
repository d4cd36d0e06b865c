// The ads' pacing numbers with their defaults, in one plain struct: the game's tuning values
// hold them (the remote configuration replaces them), and the kit falls back to these defaults
// when the game has none of a value it asks for.
#pragma once

namespace vsdk {

// The names are the remote keys (a peer publishes them): keep them exactly.
struct AdTuning {
    float Ad_WaitMaxTime = 10.0f;
    float Ad_DelayBeforeFirstFS = 30.0f;
    float Ad_DelayBetweenFS = 30.0f;
    float Ad_DelayBetweenRVAndFS = 15.0f;
    int Ad_MaxGamesBetweenFS = 3;
    int GoogleCMPMode = 1;  // 1: the consent flow runs at start

    static const AdTuning& Defaults() {
        static const AdTuning defaults;
        return defaults;
    }
};

}  // namespace vsdk
