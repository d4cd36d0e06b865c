// The display slot's requests, answers, fold and place over the strip.
#include "platform/web/ads/WebBannerAds.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "platform/ads/MainThreadQueue.h"

namespace platform::webads {

// Runs one display slot in the page for the banner view that loaded last, and keeps it aligned
// with a strip node in the game. Load marks a wish; Tick turns it into a request once no answer is
// awaited and the refresh interval has passed. OnPage or the time-out ends the wait and goes
// through Answer, which shows the strip, places the slot and posts the result to the view. The
// views share this state, and a component each of them creates calls Tick every frame. Drop,
// called from a view's Destroy, clears the slot, the strip and the waiting load.
struct WebBannerAds::State {
    std::shared_ptr<AdPlacementApi> api;
    WebBannerSettings settings;
    MainThreadQueue queue{"[WebBannerAds]"};
    engine::Event<const PageEvent&>::Token token = 0;

    engine::IBannerView* view = nullptr;  // the one view loads go to
    bool wanted = false;                  // a load waits for its turn
    bool collapsible = false;
    int slotId = 0;    // the slot in the page, 0: none
    int awaiting = 0;  // the slot whose answer is awaited
    // Far enough in the past that minRefreshMs does not hold back the first load.
    double askedAt = -1e300;
    int requests = 0;
    bool filled = false;
    bool collapsed = true;
    double expandedAt = 0;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::RectTransform> strip;
    float placed[5] = {-1, -1, -1, -1, -1};

    double Now() const { return api->NowMs(); }

    void Load(engine::IBannerView* from, bool wantsCollapsible) {
        if (settings.adSlot.empty()) return;  // nothing to show: the strip stays empty
        // A newer caller replaces the view. Loads made during the wait merge: three within the
        // interval lead to one request.
        view = from;
        collapsible = wantsCollapsible;
        wanted = true;
        Tick();
    }

    void Ask() {
        wanted = false;
        if (slotId) api->RemoveSlot(slotId);
        // Set before RequestSlot because the page may answer inside that call, and OnPage drops an
        // answer whose id is not awaited. requests is not reset by Drop, so a late answer for an
        // old slot does not match a new one.
        slotId = awaiting = ++requests;
        askedAt = Now();
        filled = false;
        api->RequestSlot(slotId, settings.client, settings.adSlot);
    }

    void OnPage(const PageEvent& e) {
        bool answer =
            e.kind == PageEvent::Kind::SlotFilled || e.kind == PageEvent::Kind::SlotUnfilled;
        // After a time-out or a Drop awaiting is 0, so an answer that comes late changes nothing.
        if (!answer || e.id != awaiting || awaiting == 0) return;
        awaiting = 0;
        Answer(e.kind == PageEvent::Kind::SlotFilled, e.text);
    }

    void Answer(bool ok, const std::string& why) {
        filled = ok;
        if (ok) {
            // The strip must exist before SetCollapsed, which sets the height only on an existing
            // node.
            ShowStrip();
            SetCollapsed(!collapsible);
        }
        Place();
        engine::IBannerView* to = view;
        int slot = slotId;
        std::string text = "web slot #" + std::to_string(slot) + (ok ? " filled" : ": " + why);
        queue.Post(0, [this, to, ok, text] {
            if (to != view || !to) return;  // the view went before the answer
            (ok ? to->onLoaded : to->onLoadFailed).Invoke(text);
        });
    }

    // Every frame: a waiting load's turn, an answer's time-out, the fold, the place.
    void Tick() {
        double now = Now();
        // With the default 30000 ms, a slot asked for at 10000 lets the next load through at 40000
        // at the earliest.
        if (wanted && awaiting == 0 && now - askedAt >= settings.minRefreshMs) Ask();
        if (awaiting && now - askedAt > settings.answerMs) {
            awaiting = 0;
            Answer(false, "no answer");
        }
        if (filled && !collapsed && strip && engine::Engine::HasInstance()) {
            engine::Engine& e = engine::Engine::Get();
            bool pressed = e.input().down();
            // Seconds of the engine's clock, unlike the page's milliseconds in `now`: a strip
            // expanded at 12.0 folds at 15.0. Folding comes before Place, so the page gets the new
            // height in the same frame.
            bool timeUp = e.clock().time - expandedAt >= kExpandedSeconds;
            if (pressed || timeUp) SetCollapsed(true);
        }
        Place();
    }

    void ShowStrip() {
        // Built once and kept when a later load fails; Shown then hides it through `filled`.
        if (strip || !engine::Engine::HasInstance()) return;
        // An empty node: the game draws nothing there, the page's slot covers it.
        engine::GameObject* canvas = engine::ui::ScreenCanvas("[WebBanner]", 29980);
        strip = engine::ui::Node("Strip", canvas, {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 0},
                                 {0, kCollapsedHeight})
                    ->GetComponent<engine::RectTransform>();
        root = canvas;
    }

    void SetCollapsed(bool fold) {
        collapsed = fold;
        if (strip) strip->sizeDelta.y = fold ? kCollapsedHeight : kExpandedHeight;
        if (!fold && engine::Engine::HasInstance()) expandedAt = engine::Engine::Get().clock().time;
    }

    engine::RectTransform* Shown() const {
        return filled && strip && strip->gameObject().activeInHierarchy() ? strip.get() : nullptr;
    }

    void Place() {
        if (!slotId) return;
        // Stays all zero, with visible false, when no filled strip shows: that is how the page's
        // slot gets hidden.
        float want[5] = {0, 0, 0, 0, 0};
        engine::RectTransform* rect = Shown();
        engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
        float sw = static_cast<float>(engine::Screen::width());
        float sh = static_cast<float>(engine::Screen::height());
        if (canvas && sw > 0 && sh > 0) {
            engine::Rect r = rect->WorldRect();
            float s = canvas->scaleFactor();
            want[0] = r.x * s / sw;
            // The canvas measures y upwards from the bottom, the page downwards from the top. A
            // strip at y 0, 150 high, on a 1920 screen at scale 1 has its top at (1920 - 150) /
            // 1920 = 0.921875 and a height share of 0.078125.
            want[1] = (sh - (r.y + r.height) * s) / sh;
            want[2] = r.width * s / sw;
            want[3] = r.height * s / sh;
            want[4] = 1;
        }
        bool same = true;
        // Tick comes here every frame, so the page is called only when a share has really moved.
        for (int i = 0; i < 5; ++i) same = same && std::fabs(want[i] - placed[i]) < 1e-6f;
        if (same) return;
        for (int i = 0; i < 5; ++i) placed[i] = want[i];
        api->PlaceSlot(slotId, want[0], want[1], want[2], want[3], want[4] != 0);
    }

    void Drop(engine::IBannerView* from) {
        // The slot belongs to the view that loaded last; destroying an older one must not take it
        // away.
        if (from != view) return;
        view = nullptr;
        wanted = false;
        awaiting = 0;
        filled = false;
        if (slotId) api->RemoveSlot(slotId);
        slotId = 0;
        // The last entry wanted is 0 or 1, so -1 never matches and the next slot's first Place is
        // sent. askedAt is left as it is: a new view still waits out the refresh interval.
        for (float& p : placed) p = -1;
        if (root && engine::Engine::HasInstance()) engine::Destroy(root.get());
        root.reset();
        strip.reset();
    }
};

namespace {

class FrameTick : public engine::Component {
public:
    // Weak, so that the tick object does not keep the state alive by itself.
    std::weak_ptr<WebBannerAds::State> state;
    void Update() override {
        if (auto s = state.lock()) s->Tick();
    }
};

class WebBannerView : public engine::IBannerView {
public:
    explicit WebBannerView(std::shared_ptr<WebBannerAds::State> state) : state_(std::move(state)) {
        if (!engine::Engine::HasInstance()) return;
        auto* obj = engine::GameObject::Create("[WebBannerTick]");
        // The tick has to outlive scene changes, or time-outs and folding would stop with the
        // scene.
        engine::DontDestroyOnLoad(obj);
        auto* tick = obj->AddComponent<FrameTick>();
        tick->state = state_;
        tick_ = obj;
    }
    ~WebBannerView() override { Destroy(); }

    void LoadAd(const engine::BannerAdRequest& request) override {
        if (!destroyed_) state_->Load(this, !request.Extra("collapsible").empty());
    }

    void Destroy() override {
        if (destroyed_) return;
        // Makes the destructor's call harmless after an explicit Destroy, and turns later LoadAd
        // calls into no-ops.
        destroyed_ = true;
        state_->Drop(this);
        if (tick_ && engine::Engine::HasInstance()) engine::Destroy(tick_.get());
        tick_.reset();
    }

private:
    std::shared_ptr<WebBannerAds::State> state_;
    engine::Ref<engine::GameObject> tick_;
    bool destroyed_ = false;
};

}  // namespace

WebBannerAds::WebBannerAds(std::shared_ptr<AdPlacementApi> api, WebBannerSettings settings)
    : state_(std::make_shared<State>()) {
    state_->api = std::move(api);
    state_->settings = std::move(settings);
    State* s = state_.get();
    // The handler holds a plain pointer: a shared one would form a cycle, as the state owns the
    // api and the api's event owns the handler.
    state_->token = state_->api->events.Add([s](const PageEvent& e) { s->OnPage(e); });
}

WebBannerAds::~WebBannerAds() {
    // Views may still hold the state, and through it the api, so the handler has to be taken off
    // here.
    state_->api->events.Remove(state_->token);
}

void WebBannerAds::Initialize(std::function<void()> onComplete) {
    if (onComplete) state_->queue.Post(0, std::move(onComplete));
}

std::unique_ptr<engine::IBannerView> WebBannerAds::CreateBannerView(
    const std::string& /*the mediation's ad unit: the page uses web_ads_banner_slot*/,
    engine::BannerViewSize, engine::BannerViewPosition) {
    return std::make_unique<WebBannerView>(state_);
}

engine::RectTransform* WebBannerAds::stripRect() const {
    return state_->Shown();
}
bool WebBannerAds::expanded() const {
    return state_->Shown() && !state_->collapsed;
}
int WebBannerAds::requestCount() const {
    return state_->requests;
}

}  // namespace platform::webads
