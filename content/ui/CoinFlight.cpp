#include "content/ui/CoinFlight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/ui/UiBuild.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleManager.h"
#include "game/data/Util.h"
#include "game/ui/UIController.h"
#include "game/ui/UIResult.h"

namespace content {

namespace {

using engine::Vector2;

Vector2 CentreOf(const engine::Component* c) {
    auto* rect = c ? c->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->WorldRect().center() : Vector2(0, 0);
}

bool Shows(const engine::GameObject* o) {
    return o && o->activeInHierarchy();
}

}  // namespace

void CoinFlight::Launch(Vector2 from, Vector2 to) {
    from_ = from;
    to_ = to;
    flightTime_ = 0;
    // A fixed fan of starting offsets, so the burst looks the same every time.
    for (int i = 0; i < kCoins; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / kCoins;
        float r = 60 + 40 * static_cast<float>(i % 3);
        spread_[static_cast<size_t>(i)] = {engine::Mathf::Cos(a) * r, engine::Mathf::Sin(a) * r};
    }
}

void CoinFlight::Fly(float dt) {
    if (flightTime_ < 0) return;
    flightTime_ += dt;
    bool any = false;
    for (int i = 0; i < kCoins; ++i) {
        engine::RectTransform* coin = coins[static_cast<size_t>(i)];
        if (!coin) continue;
        float t = (flightTime_ - kStagger * static_cast<float>(i)) / kFlightSeconds;
        bool on = t >= 0 && t < 1;
        any |= t < 1;
        // Hidden by its alpha rather than switched off: switching objects on and off is not free.
        if (auto* image = coin->GetComponent<engine::Image>()) image->color.a = on ? 1.f : 0.f;
        if (!on) continue;
        // Out to its place in the fan first, then an eased arc to the counter.
        Vector2 start = from_ + spread_[static_cast<size_t>(i)] * std::min(1.f, t * 4);
        float e = t * t * (3 - 2 * t);
        Vector2 p = start + (to_ - start) * e;
        p.x += engine::Mathf::Sin(t * 3.14159265f) * (i % 2 ? 120.f : -120.f);
        coin->anchoredPosition = p;
        float s = 1.1f - 0.45f * e;
        coin->transform().localScale = {s, s, 1};
    }
    if (!any) flightTime_ = -1;
}

void CoinFlight::Count(float dt) {
    game::BattleManager* bm = game::BattleManager::instance;
    game::UIController* ui = game::UIController::instance;
    if (!bm || !ui || !ui->textCoin) return;
    float balance = bm->Coin();
    if (!started_ || balance < shownCoin_) {
        started_ = true;
        shownCoin_ = balance;  // the first balance, and spending, show at once
        countTime_ = -1;
        return;
    }
    if (balance > shownCoin_ && (countTime_ < 0 || balance != countTo_)) {
        countFrom_ = shownCoin_;
        countTo_ = balance;
        countTime_ = 0;
    }
    if (countTime_ < 0) return;
    countTime_ += dt;
    float t = std::min(1.f, countTime_ / kCountSeconds);
    shownCoin_ = countFrom_ + (countTo_ - countFrom_) * (1 - (1 - t) * (1 - t));
    if (t >= 1) {
        shownCoin_ = countTo_;
        countTime_ = -1;
    }
    float whole = std::floor(shownCoin_);
    game::Util::ShortNumber shown = game::Util::ShortNumberOf(whole);
    if (!(shown == labelNumber_)) {
        labelNumber_ = shown;
        labelText_ = game::Util::ConvertNumber(whole);
    }
    // The balance's own update may have written the counter since: it shows the count again.
    if (ui->textCoin->text != labelText_) ui->textCoin->text = labelText_;
}

void CoinFlight::LateUpdate() {
    float dt = engine::Engine::Get().clock().deltaTime;
    game::UIController* ui = game::UIController::instance;
    game::UIResult* result = ui ? ui->uiResult : nullptr;
    // The claim has paid when its button goes while the screen still shows.
    bool claimShown = result && Shows(&result->gameObject()) && Shows(result->btnClaim);
    if (claimShown_ && !claimShown && result && Shows(&result->gameObject())) {
        engine::Transform* dial = result->arrowHook ? result->arrowHook->parent() : nullptr;
        engine::Text* counter = ui->textCoin;
        // The coin box the counter sits in.
        Vector2 to = counter ? CentreOf(counter->transform().parent()) : Vector2(0, 0);
        Launch(dial ? CentreOf(dial) : CentreOf(result), to);
    }
    claimShown_ = claimShown;
    Fly(dt);
    Count(dt);
}

void AddCoinFlight(engine::GameObject* hud) {
    engine::GameObject* layer = ui::StretchedNode("coinFlight", hud);
    auto* flight = layer->AddComponent<CoinFlight>();
    for (int i = 0; i < CoinFlight::kCoins; ++i) {
        engine::GameObject* coin =
            ui::Node("coin_" + std::to_string(i), layer, {0, 0}, {0, 0}, {84, 84});
        ui::AddImage(coin, "icon_coin")->color.a = 0;
        flight->coins[static_cast<size_t>(i)] = coin->GetComponent<engine::RectTransform>();
    }
}

}  // namespace content
