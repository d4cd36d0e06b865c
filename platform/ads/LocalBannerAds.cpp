// The local banner network, its views and the strip they show.
#include "platform/ads/LocalBannerAds.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "platform/ads/OverlayUI.h"

namespace platform {

struct LocalBannerAds::State {
    LocalBannerAdsSettings settings;
    MainThreadQueue queue{"[LocalBannerAds]"};
    int initializeCount = 0;
    int requestCount = 0;
    int viewsCreated = 0;
    engine::BannerAdRequest lastRequest;
    engine::Ref<engine::GameObject> strip;  // the one banner on screen
    engine::Ref<engine::RectTransform> stripRect;
    engine::Ref<engine::GameObject> toggle;
    bool collapsed = false;
    double expandedAt = 0;  // game time the strip last opened expanded

    void SetCollapsed(bool fold) {
        collapsed = fold;
        if (stripRect)
            stripRect->sizeDelta.y =
                fold ? LocalBannerAds::kCollapsedHeight : LocalBannerAds::kExpandedHeight;
        // The toggle only folds, so it shows only while there is something to fold.
        if (toggle) toggle->SetActive(!fold);
        if (!fold && engine::Engine::HasInstance()) expandedAt = engine::Engine::Get().clock().time;
    }
};

namespace {

// Folds the expanded strip after its time on screen or at a press anywhere else. It runs after
// the UI has taken the press, so the press also does what it would have done without the banner.
class FoldWhenIgnored : public engine::Component {
public:
    std::weak_ptr<LocalBannerAds::State> state;

    void Update() override {
        auto s = state.lock();
        if (!s || s->collapsed || !s->stripRect) return;
        engine::Engine& e = engine::Engine::Get();
        bool timeUp = e.clock().time - s->expandedAt >= LocalBannerAds::kExpandedSeconds;
        bool pressedElsewhere = false;
        if (e.input().down())
            if (engine::Canvas* canvas = s->stripRect->canvas())
                pressedElsewhere =
                    !s->stripRect->Contains(canvas->ScreenToCanvas(e.input().position()));
        if (timeUp || pressedElsewhere) s->SetCollapsed(true);
    }
};

class LocalBannerView : public engine::IBannerView {
public:
    LocalBannerView(std::shared_ptr<LocalBannerAds::State> state,
                    engine::BannerViewPosition position)
        : state_(std::move(state)), position_(position) {}
    ~LocalBannerView() override { Destroy(); }

    void LoadAd(const engine::BannerAdRequest& request) override {
        if (destroyed_) return;
        int number = ++state_->requestCount;
        state_->lastRequest = request;
        std::weak_ptr<bool> alive = alive_;
        bool collapsible = !request.Extra("collapsible").empty();
        state_->queue.Post(state_->settings.loadSeconds, [this, alive, number, collapsible] {
            if (alive.expired()) return;  // the view went before the answer
            if (state_->settings.fail) {
                onLoadFailed.Invoke("local banner #" + std::to_string(number) + ": no fill");
                return;
            }
            ShowStrip(collapsible);
            onLoaded.Invoke("local banner #" + std::to_string(number) +
                            (collapsible ? " (collapsible)" : ""));
        });
    }

    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        alive_.reset();
        if (ownsStrip_ && state_->strip && engine::Engine::HasInstance())
            engine::Destroy(state_->strip.get());
        if (ownsStrip_) state_->strip.reset();
    }

private:
    void ShowStrip(bool collapsible) {
        namespace ui = engine::ui;
        if (!state_->strip) {
            engine::GameObject* root = ui::ScreenCanvas("[CollapsibleBanner]", 29980);
            bool top = position_ == engine::BannerViewPosition::Top;
            engine::Vector2 edge{0.5f, top ? 1.f : 0.f};
            engine::GameObject* strip = ui::Node("Strip", root, {{0, edge.y}, {1, edge.y}, edge},
                                                 {0, 0}, {0, LocalBannerAds::kCollapsedHeight});
            // Raycast target: a press on the ad stays on the ad.
            overlay::Fill(strip, engine::Color{0.25f, 0.22f, 0.3f, 1});
            overlay::Label(ui::Node("Label", strip, {{0, 0}, {1, 1}, {0.5f, 0.5f}}, {0, 0}, {0, 0}),
                           "Banner", 48);
            // Inside the strip's top-right corner, so nothing of the banner reaches beyond it.
            engine::GameObject* collapse =
                ui::Node("Collapse", strip, {{1, 1}, {1, 1}, {1, 1}}, {-16, -16}, {120, 80});
            std::weak_ptr<LocalBannerAds::State> weak = state_;
            overlay::ArrowButton(collapse, LocalBannerAds::kCollapseHandler, [weak] {
                if (auto state = weak.lock()) state->SetCollapsed(true);
            });
            root->AddComponent<FoldWhenIgnored>()->state = state_;
            state_->strip = root;
            state_->stripRect = strip->GetComponent<engine::RectTransform>();
            state_->toggle = collapse;
        }
        ownsStrip_ = true;
        // Each new ad opens expanded when the request asks for a collapsible one.
        state_->SetCollapsed(!collapsible);
    }

    std::shared_ptr<LocalBannerAds::State> state_;
    engine::BannerViewPosition position_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool destroyed_ = false;
    bool ownsStrip_ = false;
};

}  // namespace

LocalBannerAds::LocalBannerAds(LocalBannerAdsSettings settings)
    : state_(std::make_shared<State>()) {
    state_->settings = settings;
}

void LocalBannerAds::Initialize(std::function<void()> onComplete) {
    ++state_->initializeCount;
    if (onComplete) state_->queue.Post(0, std::move(onComplete));
}

std::unique_ptr<engine::IBannerView> LocalBannerAds::CreateBannerView(
    const std::string& /*adUnitId: deployment data, never logged*/, engine::BannerViewSize,
    engine::BannerViewPosition position) {
    ++state_->viewsCreated;
    return std::make_unique<LocalBannerView>(state_, position);
}

int LocalBannerAds::initializeCount() const {
    return state_->initializeCount;
}
int LocalBannerAds::requestCount() const {
    return state_->requestCount;
}
int LocalBannerAds::viewsCreated() const {
    return state_->viewsCreated;
}
engine::BannerAdRequest LocalBannerAds::lastRequest() const {
    return state_->lastRequest;
}
bool LocalBannerAds::stripVisible() const {
    return state_->strip && state_->strip->activeInHierarchy();
}
bool LocalBannerAds::stripCollapsed() const {
    return state_->collapsed;
}
engine::RectTransform* LocalBannerAds::stripRect() const {
    return stripVisible() ? state_->stripRect.get() : nullptr;
}
void LocalBannerAds::SetSettings(const LocalBannerAdsSettings& settings) {
    state_->settings = settings;
}

}  // namespace platform
