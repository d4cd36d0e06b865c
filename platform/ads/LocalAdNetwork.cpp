// Loading, showing and closing of the local ads, and their overlay and banner strip.
#include "platform/ads/LocalAdNetwork.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "platform/ads/OverlayUI.h"

namespace platform {

namespace {

constexpr const char* kPlacement = "DefaultRewardedVideo";

// Every time in this class is read from the engine clock, so an ad's countdown follows that clock
// and not the system's.
double Now() {
    return engine::Engine::Get().clock().time;
}

// Without an engine instance there is nothing left to ask for the destruction, so the reference is
// only dropped. It ends up empty in both cases, which makes a second call harmless.
void DestroyIfAlive(engine::Ref<engine::GameObject>& obj) {
    if (obj && engine::Engine::HasInstance()) engine::Destroy(obj.get());
    obj.reset();
}

}  // namespace

// The countdown, the close button and the automatic close are all driven through the queue's frame
// hook.
LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings) : settings_(settings) {
    queue_.onFrame = [this] { UpdateOverlay(); };
}

LocalAdNetwork::~LocalAdNetwork() {
    // The button's handler captures this object, so it is removed before the members go away.
    if (overlay_)
        if (auto* button = closeButton_ ? closeButton_->GetComponent<engine::Button>() : nullptr)
            button->onClick.RemoveAllListeners();
    DestroyIfAlive(overlay_);
    DestroyIfAlive(bannerStrip_);
}

// A key that is already present gets its value replaced, so the list holds at most one entry per
// key.
void LocalAdNetwork::SetMetaData(const std::string& key, const std::string& value) {
    for (auto& [k, v] : metaData_)
        if (k == key) {
            v = value;
            return;
        }
    metaData_.emplace_back(key, value);
}

// An unknown key gives an empty string, the same result as a key stored with an empty value.
std::string LocalAdNetwork::metaData(const std::string& key) const {
    for (const auto& [k, v] : metaData_)
        if (k == key) return v;
    return {};
}

// A repeated call does nothing. Only the rewarded slot starts loading by itself; an interstitial
// waits for LoadInterstitial.
void LocalAdNetwork::Init(const std::string& /*appKey: deployment data, never logged*/) {
    if (initialized_) return;
    initialized_ = true;
    StartRewardedLoad();
}

// The two ends are decided without drawing a random number, so scripted runs with 0 or 1 leave the
// generator untouched. In between, a rate of 0.25 fills when the draw is below 0.25.
bool LocalAdNetwork::Fills() const {
    if (settings_.fillRate >= 1) return true;
    if (settings_.fillRate <= 0) return false;
    return engine::Random::value() < settings_.fillRate;
}

// --- interstitials ---

void LocalAdNetwork::LoadInterstitial() {
    if (!initialized_) {
        queue_.Post(0, [this] { callbacks.interstitialLoadFailed.Invoke("not initialised"); });
        return;
    }
    if (interstitial_ != Slot::Empty) return;  // one in flight or ready already
    interstitial_ = Slot::Loading;
    ++interstitialLoads_;
    // The slot changes before the callback is invoked, so a handler can show the ad from the ready
    // event or ask for another load from the failure event.
    queue_.Post(settings_.loadSeconds, [this] {
        if (Fills()) {
            interstitial_ = Slot::Ready;
            callbacks.interstitialReady.Invoke();
        } else {
            interstitial_ = Slot::Empty;
            callbacks.interstitialLoadFailed.Invoke("no fill");
        }
    });
}

void LocalAdNetwork::ShowInterstitial() {
    // Both kinds of ad share showing_, so an interstitial is also refused while a rewarded video
    // is on screen.
    if (interstitial_ != Slot::Ready || showing_ != LocalAdShowing::None) {
        queue_.Post(0, [this] { callbacks.interstitialShowFailed.Invoke("no ad ready"); });
        return;
    }
    // Emptied at the show and not at the close, so the next interstitial can load while this one
    // is still up.
    interstitial_ = Slot::Empty;
    BeginShow(LocalAdShowing::Interstitial);
    queue_.Post(0, [this] { callbacks.interstitialOpened.Invoke(); });
}

// --- rewarded videos ---

void LocalAdNetwork::StartRewardedLoad() {
    if (rewarded_ != Slot::Empty) return;
    rewarded_ = Slot::Loading;
    ++rewardedLoads_;
    queue_.Post(settings_.loadSeconds, [this] {
        if (Fills()) {
            rewarded_ = Slot::Ready;
            callbacks.rewardedReady.Invoke();
            callbacks.rewardedAvailable.Invoke(true);
        } else {
            // This has to be Empty before the retry below, or StartRewardedLoad would return at
            // its first check.
            rewarded_ = Slot::Empty;
            callbacks.rewardedLoadFailed.Invoke("no fill");
            StartRewardedLoad();  // the network keeps trying by itself
        }
    });
}

// A refused show is silent here, unlike ShowInterstitial, which posts a failure.
void LocalAdNetwork::ShowRewardedVideo() {
    if (rewarded_ != Slot::Ready || showing_ != LocalAdShowing::None) return;
    rewarded_ = Slot::Empty;
    BeginShow(LocalAdShowing::Rewarded);
    queue_.Post(0, [this] {
        callbacks.rewardedAvailable.Invoke(false);
        callbacks.rewardedOpened.Invoke();
    });
}

// --- the ad on screen ---

void LocalAdNetwork::BeginShow(LocalAdShowing kind) {
    showing_ = kind;
    shownAt_ = Now();
    BuildOverlay(kind);
}

// With adSeconds 5, an ad shown at 12.0 has 2.5 seconds left at 14.5; past the end the result
// stays 0.
float LocalAdNetwork::secondsLeft() const {
    if (showing_ == LocalAdShowing::None || !engine::Engine::HasInstance()) return 0;
    double left = settings_.adSeconds - (Now() - shownAt_);
    return left > 0 ? static_cast<float>(left) : 0.f;
}

void LocalAdNetwork::CloseNow(bool watchedToEnd) {
    if (showing_ == LocalAdShowing::None) return;
    LocalAdShowing kind = showing_;
    // Cleared first, so a further call returns at once and one show posts one close. The local
    // copy still tells which callbacks are due.
    showing_ = LocalAdShowing::None;
    DestroyIfAlive(overlay_);
    if (kind == LocalAdShowing::Interstitial) {
        queue_.Post(0, [this] { callbacks.interstitialClosed.Invoke(); });
        return;
    }
    // The reward comes before the close, as networks send it.
    if (watchedToEnd) queue_.Post(0, [this] { callbacks.rewardedGranted.Invoke(kPlacement); });
    queue_.Post(0, [this] { callbacks.rewardedClosed.Invoke(); });
    // The slot has been empty since the show began, so this starts the load of the next video.
    StartRewardedLoad();
}

void LocalAdNetwork::BuildOverlay(LocalAdShowing kind) {
    namespace ui = engine::ui;
    DestroyIfAlive(overlay_);
    engine::GameObject* root = ui::ScreenCanvas("[AdOverlay]", kOverlaySortingOrder);
    overlay_ = root;
    const ui::Anchoring across{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}};
    // The dark panel catches every touch, so the game below cannot be played during the ad.
    overlay::Fill(ui::BackdropNode("Panel", root), engine::Color{0.04f, 0.04f, 0.07f, 0.96f});
    const char* title = kind == LocalAdShowing::Rewarded ? "Rewarded video" : "Advertisement";
    overlay::Label(ui::Node("Title", root, across, {0, 200}, {0, 160}), title, 96);
    countdown_ = overlay::Label(ui::Node("Countdown", root, across, {0, -40}, {0, 120}), "", 72);
    engine::GameObject* close =
        ui::Node("Close", root, {{1, 1}, {1, 1}, {1, 1}}, {-40, -190}, {160, 160});
    // Passing true is right because the button stays inactive until the countdown has run out.
    overlay::LabelButton(close, "X", kCloseHandler, [this] { CloseNow(true); });
    close->SetActive(false);
    closeButton_ = close;
    UpdateOverlay();
}

// Rounding up makes 2.1 seconds read "3" and keeps "1" up through the last second; the text is
// blank once nothing is left.
void LocalAdNetwork::UpdateOverlay() {
    if (showing_ == LocalAdShowing::None || !overlay_) return;
    float left = secondsLeft();
    if (countdown_)
        countdown_->text = left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "";
    if (left > 0) return;
    if (closeButton_ && !closeButton_->activeSelf()) closeButton_->SetActive(true);
    if (settings_.autoClose) CloseNow(true);
}

// --- banner ---

void LocalAdNetwork::LoadBanner(engine::MediationBannerSize, engine::MediationBannerEdge edge) {
    // Recorded even while a load is running, since the edge is read only when the strip is built.
    bannerEdge_ = edge;
    if (bannerLoading_) return;
    bannerLoading_ = true;
    queue_.Post(settings_.loadSeconds, [this] {
        bannerLoading_ = false;
        if (Fills()) {
            bannerLoaded_ = true;
            RefreshBannerStrip();
        } else {
            // bannerLoaded_ is left alone, so a banner from an earlier load stays usable after a
            // failed one.
            callbacks.bannerLoadFailed.Invoke("no fill");
        }
    });
}

// Called before a banner has loaded, this only clears the hidden flag; the strip then appears when
// the load fills.
void LocalAdNetwork::DisplayBanner() {
    bannerHidden_ = false;
    RefreshBannerStrip();
}

void LocalAdNetwork::HideBanner() {
    bannerHidden_ = true;
    RefreshBannerStrip();
}

bool LocalAdNetwork::bannerVisible() const {
    return bannerStrip_ && bannerStrip_->activeInHierarchy();
}

// The stored object is the canvas root, so the strip is found as its first child with a
// RectTransform. The result is null while the banner is not visible.
engine::RectTransform* LocalAdNetwork::bannerStripRect() const {
    if (!bannerVisible()) return nullptr;
    for (engine::Transform* child : bannerStrip_->transform().children())
        if (auto* rect = child->gameObject().GetComponent<engine::RectTransform>()) return rect;
    return nullptr;
}

// The strip is built the first time it has to be visible and afterwards only switched on and off.
void LocalAdNetwork::RefreshBannerStrip() {
    bool visible = bannerLoaded_ && !bannerHidden_;
    if (!visible && !bannerStrip_) return;
    if (!bannerStrip_) {
        if (!engine::Engine::HasInstance()) return;
        namespace ui = engine::ui;
        // Ten below the ad overlay in sorting order, so a full-screen ad covers the banner.
        engine::GameObject* root = ui::ScreenCanvas("[AdBanner]", kOverlaySortingOrder - 10);
        bool top = bannerEdge_ == engine::MediationBannerEdge::Top;
        // For the top edge y is 1, giving anchors {0, 1} and {1, 1}; for the bottom edge both have
        // y 0.
        engine::Vector2 edge{0.5f, top ? 1.f : 0.f};
        engine::GameObject* strip =
            ui::Node("Strip", root, {{0, edge.y}, {1, edge.y}, edge}, {0, 0}, {0, 150});
        overlay::Fill(strip, engine::Color{0.2f, 0.2f, 0.25f, 1});
        overlay::Label(ui::Node("Label", strip, {{0, 0}, {1, 1}, {0.5f, 0.5f}}, {0, 0}, {0, 0}),
                       "Banner", 48);
        bannerStrip_ = root;
    }
    bannerStrip_->SetActive(visible);
}

}  // namespace platform
