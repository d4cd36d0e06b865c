// Where the ad-mediation banner sits on the screen.
#pragma once

namespace vsdk {

enum class BannerPosition { Top = 0, Bottom = 1 };

}  // namespace vsdk
