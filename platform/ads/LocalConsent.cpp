// The local consent modes and the form overlay.
#include "platform/ads/LocalConsent.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "platform/ads/OverlayUI.h"

namespace platform {

LocalConsent::LocalConsent(LocalConsentSettings settings) : mode_(settings.mode) {
    if (mode_ != "not_required" && mode_ != "required" && mode_ != "error") {
        engine::Log::Error("LocalConsent: unknown mode \"" + mode_ + "\", using not_required");
        mode_ = "not_required";
    }
}

LocalConsent::~LocalConsent() {
    if (form_ && engine::Engine::HasInstance()) engine::Destroy(form_.get());
}

void LocalConsent::RequestConsentInfoUpdate(Done done) {
    ++updateRequests_;
    if (mode_ == "error") {
        queue_.Post(0, [done] {
            if (done) done(std::string("Consent information update failed (local error mode)"));
        });
        return;
    }
    infoUpdated_ = true;
    queue_.Post(0, [done] {
        if (done) done(std::nullopt);
    });
}

void LocalConsent::LoadAndShowConsentFormIfRequired(Done dismissed) {
    if (!infoUpdated_) {
        queue_.Post(0, [dismissed] {
            if (dismissed) dismissed(std::string("Consent information has not been updated"));
        });
        return;
    }
    if (mode_ != "required" || consentGiven_) {
        queue_.Post(0, [dismissed] {
            if (dismissed) dismissed(std::nullopt);
        });
        return;
    }
    formDismissed_ = std::move(dismissed);
    if (form_) return;  // already open: the latest caller hears of its close
    using namespace overlay;
    engine::GameObject* root = MakeCanvas("[ConsentForm]", 30010);
    auto& rt = root->transform();
    engine::RectTransform* panel =
        MakeNode(rt, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->coverScreen = true;  // under a notch too
    AddImage(panel, engine::Color{0.05f, 0.05f, 0.1f, 0.9f});
    AddText(MakeNode(rt, "Message", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 120}, {-120, 300}),
            "We use your data to show ads.", 56);
    AddButton(MakeNode(rt, "Ok", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {360, 140}),
              "OK", kOkHandler, [this] { OnClickOk(); });
    form_ = root;
}

void LocalConsent::OnClickOk() {
    if (!form_) return;
    engine::Destroy(form_.get());
    form_.reset();
    consentGiven_ = true;
    Done dismissed = std::move(formDismissed_);
    formDismissed_ = nullptr;
    queue_.Post(0, [dismissed] {
        if (dismissed) dismissed(std::nullopt);
    });
}

bool LocalConsent::CanRequestAds() {
    if (mode_ == "error") return false;
    if (mode_ == "required") return consentGiven_;
    return infoUpdated_;
}

}  // namespace platform
