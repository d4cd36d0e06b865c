// A local stand-in for the privacy-message service. Modes: "not_required" (the default: no form,
// ads may be requested), "required" (a simple form overlay whose OK button gives consent) and
// "error" (the information update fails). Answers arrive on a later frame.
#pragma once

#include <string>

#include "engine/platform/IConsentSdk.h"
#include "engine/scene/GameObject.h"
#include "platform/ads/MainThreadQueue.h"

namespace platform {

struct LocalConsentSettings {
    std::string mode = "not_required";  // "not_required", "required" or "error"
};

class LocalConsent : public engine::IConsentSdk {
public:
    static constexpr const char* kOkHandler = "ConsentForm.OnClickOk";

    // An unknown mode is logged as an error and read as "not_required".
    explicit LocalConsent(LocalConsentSettings settings = {});
    ~LocalConsent() override;

    void RequestConsentInfoUpdate(Done done) override;
    void LoadAndShowConsentFormIfRequired(Done dismissed) override;
    bool CanRequestAds() override;

    const std::string& mode() const { return mode_; }
    int updateRequests() const { return updateRequests_; }
    // The form overlay while it is open, else null.
    engine::GameObject* form() const { return form_.get(); }

private:
    void OnClickOk();

    std::string mode_;
    MainThreadQueue queue_{"[LocalConsent]"};
    int updateRequests_ = 0;
    bool infoUpdated_ = false;
    bool consentGiven_ = false;
    Done formDismissed_;
    engine::Ref<engine::GameObject> form_;
};

}  // namespace platform
