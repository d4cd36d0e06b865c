// The local consent modes and the form overlay.
#include "platform/ads/LocalConsent.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "platform/ads/OverlayUI.h"

namespace platform {

// Answers consent requests according to a mode fixed at construction. RequestConsentInfoUpdate
// sets infoUpdated_, without which LoadAndShowConsentFormIfRequired answers with an error; the
// form's OK button sets consentGiven_, which decides CanRequestAds in "required" mode. Answers are
// posted to queue_ with no delay, so a callback runs on a later frame and not inside the call that
// asked.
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
    // Set at once, not in the callback, so a form request made straight after this call already
    // passes its check.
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
    namespace ui = engine::ui;
    engine::GameObject* root = ui::ScreenCanvas("[ConsentForm]", 30010);
    overlay::Fill(ui::BackdropNode("Panel", root), engine::Color{0.05f, 0.05f, 0.1f, 0.9f});
    overlay::Label(
        ui::Node("Message", root, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}, {0, 120}, {-120, 300}),
        "We use your data to show ads.", 56);
    // The click handler holds a plain pointer to this object, so the destructor takes down a form
    // that is still open.
    overlay::LabelButton(
        ui::Node("Ok", root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {0, -200}, {360, 140}),
        "OK", kOkHandler, [this] { OnClickOk(); });
    form_ = root;
}

void LocalConsent::OnClickOk() {
    if (!form_) return;
    engine::Destroy(form_.get());
    form_.reset();
    consentGiven_ = true;
    // Moved out and emptied, so one dismissal is reported once; the posted lambda then needs
    // nothing from this object.
    Done dismissed = std::move(formDismissed_);
    formDismissed_ = nullptr;
    queue_.Post(0, [dismissed] {
        if (dismissed) dismissed(std::nullopt);
    });
}

bool LocalConsent::CanRequestAds() {
    if (mode_ == "error") return false;
    // No look at infoUpdated_ is needed: the form that gives consent opens only after an update.
    if (mode_ == "required") return consentGiven_;
    return infoUpdated_;
}

}  // namespace platform
