// The battle test scene with what the card and gift dialogs need around it: the HUD as a
// canvas with its card and gift icons and the card icon's animation, the dialog templates, and
// a scripted ad network whose rewarded videos a test watches to the end or finds unavailable.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../BattleFixture.h"
#include "content/ui/CardDialogs.h"
#include "content/ui/DailyGiftUI.h"
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/vsdk/KitTestSupport.h"
#include "vsdk/analytics/Runner.h"

namespace game::test {

// Constructed before the engine and gone after it, so no kit object outlives its services.
struct KitFirst {
    kittest::KitScope kit;
};

class DialogFixture : protected KitFirst, public BattleFixture {
protected:
    kittest::FakeMediation* net = nullptr;
    engine::Animation* cardAnim = nullptr;
    int cardAnimPlays = 0;
    int notices = 0;

    void SetUp() override {
        BattleFixture::SetUp();
        auto n = std::make_unique<kittest::FakeMediation>();
        net = n.get();
        engine::PlatformServices::Get().SetAdMediation(std::move(n));
        engine::PlatformServices::Get().SetConsent(std::make_unique<kittest::FakeConsent>());
        vsdk::KitHooks::Current().restartAdsNotAvailableNotice = [this] { ++notices; };

        engine::GameObject& hud = ui->gameObject();
        hud.AddComponent<engine::RectTransform>()->Stretch();
        hud.AddComponent<engine::Canvas>();
        ui->cardIcon = &Icon("cardIcon", {0, 1}, {120, -300})->transform();
        ui->dailyGiftIcon = &Icon("dailyGiftIcon", {0, 1}, {120, -480})->transform();
        cardAnim = ui->gameObject().AddComponent<engine::Animation>();
        cardAnim->clips.push_back({.name = "Pop",
                                   .length = 0.5f,
                                   .loop = false,
                                   .sample = [this](engine::GameObject&, float t) {
                                       if (t == 0) ++cardAnimPlays;
                                   }});
        ui->btnCardAnim = cardAnim;
        content::RegisterCardDialogs(engine.resources());
        content::RegisterDailyGiftUI(engine.resources());
        vsdk::Runner::Run();
        vsdk::KitHooks::FireRemoteLoaded();
        Begin();
    }

    engine::GameObject* Icon(const std::string& name, engine::Vector2 anchor, engine::Vector2 at) {
        engine::GameObject* o = engine::GameObject::Create(name, &ui->transform());
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->SetAnchorsAndPivot(anchor);
        rect->anchoredPosition = at;
        rect->sizeDelta = {150, 150};
        return o;
    }

    // Presses the one pressable button bound to `handler`, as a tap would; false when none can
    // be pressed.
    bool Click(const std::string& handler) {
        for (engine::Button* b : engine.ui().FindButtons(handler))
            if (b->IsPressable()) {
                b->onClick.Invoke();
                return true;
            }
        return false;
    }
    // Every pressable button bound to `handler`, in tree order.
    std::vector<engine::Button*> Pressable(const std::string& handler) {
        std::vector<engine::Button*> out;
        for (engine::Button* b : engine.ui().FindButtons(handler))
            if (b->IsPressable()) out.push_back(b);
        return out;
    }

    // The rewarded video on screen is watched to the end and closed; the reward follows.
    void WatchAd() {
        auto& cb = net->callbacks;
        cb.rewardedOpened.Invoke();
        cb.rewardedGranted.Invoke("p");
        cb.rewardedClosed.Invoke();
        Frames(2);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kStep + 0.5f)); }

    template <class T>
    T* Find() {
        for (const auto& o : engine.objects())
            if (!o->IsDestroyPending())
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    int Count() {
        int n = 0;
        for (const auto& o : engine.objects())
            if (!o->IsDestroyPending() && o->GetComponent<T>()) ++n;
        return n;
    }
};

}  // namespace game::test
