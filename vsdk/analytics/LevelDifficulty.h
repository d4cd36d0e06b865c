// The difficulty passed with every advertisement request, through to analytics.
#pragma once

namespace vsdk {

enum class LevelDifficulty { Easy = 0, Normal = 1, Hard = 2 };

}  // namespace vsdk
