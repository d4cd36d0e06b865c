// The claim's reward in flight: when the result screen's claim pays, a handful of coins leave the
// dial and fly in staggered arcs to the HUD's coin box, and the coin counter counts up to the new
// balance instead of jumping to it. The coins are a fixed pool made with the HUD; nothing is
// allocated while they fly.
#pragma once

#include <array>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/data/Util.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace content {

class CoinFlight : public engine::Component {
public:
    static constexpr int kCoins = 12;
    static constexpr float kFlightSeconds = 0.75f;
    static constexpr float kStagger = 0.035f;  // between one coin's start and the next
    static constexpr float kCountSeconds = 0.8f;

    std::array<engine::RectTransform*, kCoins> coins{};

    void LateUpdate() override;
    // Sends the coins from `from` to `to`, canvas points of the HUD.
    void Launch(engine::Vector2 from, engine::Vector2 to);
    bool flying() const { return flightTime_ >= 0; }

private:
    void Fly(float dt);
    void Count(float dt);

    std::array<engine::Vector2, kCoins> spread_{};
    engine::Vector2 from_{0, 0}, to_{0, 0};
    float flightTime_ = -1;  // < 0: no flight
    bool claimShown_ = false;
    bool started_ = false;
    float shownCoin_ = 0;                                 // what the counter shows
    float countFrom_ = 0, countTo_ = 0, countTime_ = -1;  // countTime_ < 0: not counting
    // The counter's last text and what it shows: most frames the count moves by less than the
    // text shows, and a text already made is not made again.
    game::Util::ShortNumber labelNumber_;
    std::string labelText_;
};

// Builds the pool on the HUD, drawn over its screens.
void AddCoinFlight(engine::GameObject* hud);

}  // namespace content
